/*
 * Starts an outside opener program for each allowed link with posix_spawnp and keeps the child ids
 * in children_ until they are collected. open reaps finished children before spawning,
 * waitForOpeners blocks on every remaining child, and the destructor reaps without blocking.
 */
#include "game/services/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "engine/base/log.h"

extern char** environ;

LinkOpener::LinkOpener(std::string opener) : opener_(std::move(opener)) {}

LinkOpener::~LinkOpener() {
    reap();
}

bool LinkOpener::open(const std::string& url) {
    reap();
    bool allowed = url.rfind("https://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    bool ok = false;
    if (allowed && !opener_.empty()) {
        std::string program = opener_;
        std::string argument = url;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t pid = 0;
        ok = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
        if (ok) children_.push_back(pid);
    }
    gx::GxLog("Open %s: %d", url.c_str(), ok ? 1 : 0);
    return ok;
}

int LinkOpener::waitForOpeners() {
    int succeeded = 0;
    for (pid_t pid : children_) {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++succeeded;
    }
    children_.clear();
    return succeeded;
}

void LinkOpener::reap() {
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs, so it stays; a finished pid or an error
        // (-1) both drop it from the list.
        if (waitpid(*it, &status, WNOHANG) != 0) {
            it = children_.erase(it);
        } else {
            ++it;
        }
    }
}
