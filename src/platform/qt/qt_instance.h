// qt_instance.h - one tutor per data folder.
//
// Two tutors on one folder would each save the records as they hold them, and the one that
// ends last would undo the other's names and speeds without a word. The first start takes
// a lock on the folder (the system lets it go when the process ends, however it ends: a
// crash or a kill leaves nothing to clear) and listens on a local socket named for the
// folder; a later start on the same folder asks it there to come to the front, and ends.
#pragma once

#include <memory>
#include <string>

class QtInstance {
public:
    enum class Claim {
        Ours,         // this process has the folder (or nobody can: a folder that cannot be
                      // locked is one where nothing is saved either): go on
        Raised,       // another tutor has it and came to the front: end with 0
        Unreachable,  // another program has it and does not answer: why says so; end with 2
    };

    QtInstance();
    ~QtInstance();
    QtInstance(const QtInstance&) = delete;
    QtInstance& operator=(const QtInstance&) = delete;

    // Takes folder for this process, or asks its holder to come to the front. Needs the
    // QApplication: the answers to later starts are served from its event loop.
    Claim claim(const std::string& folder, std::string* why);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
