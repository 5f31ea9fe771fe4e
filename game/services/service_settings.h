// The settings of the Linux stand-ins for the online services, read from "services.conf" in
// the data directory: lines of "key = value"; '#' at the start of a line or after a blank
// starts a comment that runs to the end of the line. None of them has a value built into the
// program apart from the defaults noted below.
//
//   player            the local game-service player; empty signs nobody in (default: login name)
//   cloud_directory   where the cloud progress file lives, e.g. a synced folder (default: off)
//   link_opener       program that opens outside links (default: "xdg-open")
//   analytics_api_key, web_analytics_id   recorded in the analytics log only (default: none)
#pragma once

#include <string>

struct ServiceSettings {
    std::string player;
    std::string cloudDirectory;
    std::string linkOpener = "xdg-open";
    std::string analyticsApiKey;
    std::string webAnalyticsId;

    // Defaults, then the file at `path` when it exists. A line that is not "key = value", an
    // unknown key or an oversized file is reported with the file name and skipped.
    static ServiceSettings load(const std::string& path);
    // load() of "services.conf" in the data directory.
    static ServiceSettings loadDefault();
    // The login name, or "Player" when none is known.
    static std::string defaultPlayer();
};
