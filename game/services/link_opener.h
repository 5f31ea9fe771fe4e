// Opens outside links with a desktop opener program ("xdg-open" by default) started through
// posix_spawnp with an argument vector: the program gets exactly { opener, url } and no shell
// ever sees the address. The addresses themselves are fixed in the program.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class LinkOpener {
public:
    explicit LinkOpener(std::string opener);
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    // Starts the opener for the url without waiting for it; logs "Open <url>: <0|1>" with
    // whether the opener could be started. Only "https:" and "mailto:" addresses are opened.
    bool open(const std::string& url);

    // Waits for every opener started so far and returns how many exited with status 0.
    int waitForOpeners();

private:
    // Collects openers that have finished, so none is left as a zombie.
    void reap();

    std::string opener_;
    std::vector<pid_t> children_;
};
