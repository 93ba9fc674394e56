// file.cpp - bare-name files.
//
// Names carry no directory and are matched without regard to letter case. Reading looks in
// the user folder (the working directory unless one is set), then in the lesson folder (the
// installed lessons and help). Writing goes to the user folder, and a file opened with
// OF_CREATE is written beside the old one and put in its place only when it is closed intact,
// so a failed save never leaves a half-written file where the good one was.
//
// A file opened with OF_CREATE through a symbolic link is written at the link's target, so
// the link stays. The temporary files of saves that never finished (the program was killed)
// are removed at the next start by KernelRemoveLeftovers.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pwd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/win.h"

namespace {

// Keeps open files in a table of slots and hands out handles that are slot numbers offset by
// kFirstFile. OpenFile resolves a name, opens a descriptor and stores it through adopt; reading,
// writing and seeking find it again through rec, and _lclose empties the slot for reuse. A
// replacing record carries its outcome from call to call: a failed _lwrite marks it, and _lclose
// then either renames the temporary file or removes it. The table, data folder and fault hook are
// shared globals used without a lock.
struct OpenRec {
    bool open = false;
    int fd = -1;
    bool replacing = false;  // OF_CREATE: fd is a temporary file beside finalPath
    bool failed = false;     // a write failed: the old file stays
    std::string finalPath, tempPath;
};

std::vector<OpenRec> files;
std::string dataFolder;  // the installed lessons and help
std::string userFolder;  // the user's files; empty: the working directory
bool userFolderUsable = true;
FileFaultHook faultHook = nullptr;
constexpr HFILE kFirstFile = 3;
int lastError = 0;  // errno of the last file call that failed

bool fault(const char* op) {
    if (!faultHook || !faultHook(op)) return false;
    lastError = EIO;
    return true;
}

bool bareName(const char* name) {
    if (!name || !*name) return false;
    const std::string n(name);
    if (n.size() > 127 || n == "." || n == "..") return false;
    return n.find('/') == std::string::npos && n.find('\\') == std::string::npos;
}

// The entry of dir that matches name without regard to case, as a path; empty if none.
std::string findIn(const std::string& dir, const char* name) {
    // An exact match wins without a scan. Otherwise the first match in readdir order is taken:
    // with Demo.txt and DEMO.TXT both present, demo.txt gets whichever is listed first.
    const std::string exact = dir.empty() ? std::string(name) : dir + "/" + name;
    struct stat st{};
    if (::stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (strcasecmp(e->d_name, name) != 0) continue;
        const std::string p = dir.empty() ? std::string(e->d_name) : dir + "/" + e->d_name;
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            found = p;
            break;
        }
    }
    ::closedir(d);
    return found;
}

HFILE adopt(OpenRec rec) {
    rec.open = true;
    // The lowest free slot is reused, so the number of a closed handle can come back for another
    // file.
    for (size_t i = 0; i < files.size(); ++i)
        if (!files[i].open) {
            files[i] = rec;
            return HFILE(kFirstFile + i);
        }
    files.push_back(rec);
    return HFILE(kFirstFile + files.size() - 1);
}

// Null for a closed or out-of-range handle. The pointer leads into files, so it must not be kept
// across adopt, which may grow the vector.
OpenRec* rec(HFILE h) {
    if (h < kFirstFile || size_t(h - kFirstFile) >= files.size()) return nullptr;
    OpenRec& r = files[size_t(h - kFirstFile)];
    return r.open ? &r : nullptr;
}

HFILE fail(OFSTRUCT* of, int err) {
    if (of) of->nErrCode = WORD(err);
    lastError = err == 2 ? ENOENT : err == 3 ? EINVAL : err;
    return HFILE_ERROR;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Where a save of path lands: the file a symbolic link points to (even one that does not
// exist yet), else path itself.
std::string saveTarget(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    if (char* real = ::realpath(path.c_str(), buf)) return real;
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {  // a dangling link: follow it by hand
        const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return at;
        buf[n] = 0;
        const std::string next = buf[0] == '/' || folderOf(at).empty() ? std::string(buf) : folderOf(at) + "/" + buf;
        if (::lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return next;
        at = next;
    }
    return path;
}

// Where a bare name is written: over the file of that name in any case in the user's folder,
// else under the name as it stands there; a link is followed to where it points.
std::string writeTarget(const char* name) {
    std::string target = findIn(userFolder, name);
    if (target.empty()) target = userFolder.empty() ? std::string(name) : userFolder + "/" + name;
    return saveTarget(target);
}

// The folder entry of a renamed file reaches the disk with it.
void syncFolder(const std::string& file) {
    const std::string dir = folderOf(file);
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void KernelSetDataFolder(const std::string& folder) { dataFolder = folder; }
const std::string& KernelDataFolder() { return dataFolder; }
void KernelSetFaultHook(FileFaultHook hook) { faultHook = hook; }
void KernelSetUserFolder(const std::string& folder) { userFolder = folder; }
const std::string& KernelUserFolder() { return userFolder; }
void KernelSetUserFolderUsable(bool usable) { userFolderUsable = usable; }
bool KernelUserFolderUsable() { return userFolderUsable; }
int KernelLastError() { return lastError; }
std::string KernelFindInstalled(LPCSTR name) { return bareName(name) && !dataFolder.empty() ? findIn(dataFolder, name) : std::string(); }

HFILE OpenFile(LPCSTR name, OFSTRUCT* of, UINT style) {
    if (of) {
        *of = OFSTRUCT{};
        of->cBytes = sizeof(OFSTRUCT);
    }
    if (!bareName(name)) return fail(of, 3);  // path not allowed
    if (fault("open")) return fail(of, 5);

    if (style & OF_CREATE) {
        const std::string target = writeTarget(name);
        const std::string folder = folderOf(target);
        const std::string base = folder.empty() ? target : target.substr(folder.size() + 1);
        std::string temp = (folder.empty() ? "" : folder + "/") + "." + base + ".XXXXXX";
        std::vector<char> buf(temp.begin(), temp.end());
        buf.push_back(0);
        const int fd = ::mkstemp(buf.data());
        if (fd < 0) return fail(of, errno);
        struct stat old{};  // the new file keeps the old one's permissions
        ::fchmod(fd, ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 0777 : 0644);
        OpenRec r;
        r.fd = fd;
        r.replacing = true;
        r.finalPath = target;
        r.tempPath = buf.data();
        if (of) std::snprintf(of->szPathName, sizeof of->szPathName, "%s", target.c_str());
        return adopt(r);
    }

    std::string path = findIn(userFolder, name);
    if (path.empty() && !dataFolder.empty()) path = findIn(dataFolder, name);
    if (path.empty()) return fail(of, 2);  // not found
    if (of) std::snprintf(of->szPathName, sizeof of->szPathName, "%s", path.c_str());
    const int mode = (style & 3) == OF_WRITE ? O_WRONLY : (style & 3) == OF_READWRITE ? O_RDWR : O_RDONLY;
    const int fd = ::open(path.c_str(), mode | O_CLOEXEC);
    if (fd < 0) return fail(of, errno);
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // replaced by a folder meanwhile
        ::close(fd);
        return fail(of, EISDIR);
    }
    if (style & OF_EXIST) {
        ::close(fd);
        return 1;
    }
    OpenRec r;
    r.fd = fd;
    return adopt(r);
}

int KernelWritePath(LPCSTR name, LPSTR path, int size) {
    if (!bareName(name) || !path || size <= 0) return 0;
    const std::string target = writeTarget(name);
    if (int(target.size()) >= size) return 0;
    std::memcpy(path, target.c_str(), target.size() + 1);
    return int(target.size());
}

int _lread(HFILE h, void* buffer, UINT count) {
    OpenRec* r = rec(h);
    if (!r || !buffer || fault("read")) return -1;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(r->fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            lastError = errno;
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return int(done);
}

int _lwrite(HFILE h, const void* buffer, UINT count) {
    OpenRec* r = rec(h);
    if (!r || !buffer) return -1;
    if (fault("write")) {
        r->failed = true;
        return -1;
    }
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(r->fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            lastError = n < 0 ? errno : ENOSPC;
            r->failed = true;
            return done ? int(done) : -1;
        }
        done += size_t(n);
    }
    return int(done);
}

LONG _llseek(HFILE h, LONG offset, int origin) {
    OpenRec* r = rec(h);
    if (!r || origin < 0 || origin > 2 || fault("seek")) return -1;
    const off_t pos = ::lseek(r->fd, off_t(offset), origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    if (pos < 0 || pos > 0x7FFFFFFF) return -1;
    return LONG(pos);
}

int KernelReplaceFile(LPCSTR path, const void* data, UINT count) {
    if (!path || !*path || (!data && count)) return EINVAL;
    if (fault("open")) return EIO;
    const std::string target(path);
    const std::string folder = folderOf(target);
    const std::string base = folder.empty() ? target : target.substr(folder.size() + 1);
    if (base.empty()) return EISDIR;
    std::string temp = (folder.empty() ? "" : folder + "/") + "." + base + ".XXXXXX";
    std::vector<char> buf(temp.begin(), temp.end());
    buf.push_back(0);
    const int fd = ::mkstemp(buf.data());  // a new file of its own: no link is followed
    if (fd < 0) return errno;
    // The new file keeps the permissions of the file it replaces (not of a link's target).
    struct stat old{};
    const bool regular = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    ::fchmod(fd, regular ? old.st_mode & 0777 : 0666 & ~umaskNow);
    int err = 0;
    const char* p = static_cast<const char*>(data);
    for (UINT done = 0; done < count && !err;) {
        if (fault("write")) {
            err = EIO;
            break;
        }
        const ssize_t n = ::write(fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        else done += UINT(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(buf.data(), target.c_str()) != 0) err = errno;
    if (err) ::unlink(buf.data());
    else syncFolder(target);
    if (err) lastError = err;
    return err;
}

HFILE _lclose(HFILE h) {
    OpenRec* r = rec(h);
    if (!r) return HFILE_ERROR;
    bool ok = true;
    auto check = [](bool done) {
        if (!done) lastError = errno;
        return done;
    };
    if (r->replacing) {
        ok = !r->failed && !fault("close") && check(::fsync(r->fd) == 0);
        ok = check(::close(r->fd) == 0) && ok;
        if (ok) ok = check(::rename(r->tempPath.c_str(), r->finalPath.c_str()) == 0);
        if (ok) syncFolder(r->finalPath);
        else ::unlink(r->tempPath.c_str());
    } else {
        ok = check(::close(r->fd) == 0);
    }
    *r = OpenRec{};
    return ok ? 0 : HFILE_ERROR;
}

namespace {

// Removes the files ".<base>.XXXXXX" (six letters or digits, as mkstemp makes them) in dir.
void removeLeftoversIn(const std::string& dir, const std::string& base, bool anyCase) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    std::vector<std::string> doomed;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() != base.size() + 8 || n[0] != '.' || n[base.size() + 1] != '.') continue;
        const std::string mid = n.substr(1, base.size());
        if (anyCase ? strcasecmp(mid.c_str(), base.c_str()) != 0 : mid != base) continue;
        bool random = true;
        for (size_t i = base.size() + 2; i < n.size(); ++i) random = random && std::isalnum((unsigned char)n[i]);
        if (!random) continue;
        const std::string p = dir.empty() ? n : dir + "/" + n;
        struct stat st{};
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) doomed.push_back(p);
    }
    ::closedir(d);
    for (const std::string& p : doomed) ::unlink(p.c_str());
}

}  // namespace

// Temporary files of name's interrupted saves, beside it and beside its link's target.
void KernelRemoveLeftovers(LPCSTR name) {
    if (!bareName(name)) return;
    removeLeftoversIn(userFolder, name, true);
    std::string found = findIn(userFolder, name);
    if (found.empty()) found = userFolder.empty() ? std::string(name) : userFolder + "/" + name;
    const std::string target = saveTarget(found);
    if (target == found) return;
    const std::string dir = folderOf(target);
    removeLeftoversIn(dir, dir.empty() ? target : target.substr(dir.size() + 1), false);
}

std::string KernelDefaultDataFolder() {
    char buf[4096];
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    std::string dir(buf);
    dir.erase(dir.rfind('/'));
    struct stat st{};
    const std::string beside = dir + "/lessons";
    if (::stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return beside;
    return dir + "/../share/kelvaran/lessons";
}

std::string KernelDefaultUserFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/kelvaran";  // relative ones are ignored
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !*home) return {};
    return std::string(home) + "/.local/share/kelvaran";
}

bool KernelPrepareUserFolder(const std::string& folder, std::string* why) {
    auto failed = [&](const std::string& what, int err) {
        if (why) *why = what + ": " + std::strerror(err);
        return false;
    };
    if (folder.empty()) return failed("no home folder", ENOENT);
    // Make every missing folder on the way, as mkdir -p does.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0755) == 0 || errno == EEXIST) continue;
        return failed(part, errno);
    }
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0) return failed(folder, errno);
    if (!S_ISDIR(st.st_mode)) return failed(folder, ENOTDIR);
    // Only writing tells for sure (permissions, a read-only mount, a full disk).
    std::string probe = folder + "/.kelvaran-probe.XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return failed(folder, errno);
    const bool wrote = ::write(fd, "k", 1) == 1;
    const int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote) return failed(folder, err);
    return true;
}
