// chosen_file.cpp - a file the user picked in the open dialog, read by its own path.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host.h"

int KernelReadChosenFile(const std::string& path, size_t limit, std::string* data, std::string* why) {
    data->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a folder, a pipe, a device
        ::close(fd);
        *why = "it is not a file";
        return -1;
    }
    // One byte past the limit tells a file that is too large, without reading the rest.
    char buf[16384];
    while (data->size() <= limit) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit + 1 - data->size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            ::close(fd);
            data->clear();
            return -1;
        }
        if (n == 0) break;
        data->append(buf, size_t(n));
    }
    ::close(fd);
    return data->size() > limit ? 1 : 0;
}
