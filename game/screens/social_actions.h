// The maker's social pages, opened the same way from the main menu and from the news alert:
// click, open the page, and on the first visit ever unlock ball 5 and say so.
#pragma once

enum class SocialPage { First, Second };

void openSocialPage(SocialPage page);
