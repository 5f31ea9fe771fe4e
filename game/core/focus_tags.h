// Tags of the items the game-controller focus moves over. On the menu screens, the pause panel
// and alerts a tag is screen x 1000 + row x 100 + column, so a step up or down is -/+100 and a
// step sideways -/+1; the level buttons of the page on display are kFocusLevelButtons +
// 5 x row + column. Some tags name a place the focus may be sent to that no item here carries:
// the move to it fails and the focus stays.
#pragma once

enum FocusTag : int {
    kFocusNone = 0,

    // Main menu.
    kFocusMainTop = 1102,  // above the play row: no item carries it
    kFocusMainSkins = 1201,
    kFocusMainPlay = 1202,
    kFocusMainTimeAttack = 1203,
    kFocusMainMore = 1301,
    kFocusMainOptions = 1302,
    kFocusMainTwitter = 1303,
    kFocusMainFacebook = 1304,

    // Options.
    kFocusOptionsMusic = 2101,
    kFocusOptionsSound = 2201,
    kFocusOptionsControls = 2301,
    kFocusOptionsLanguage = 2401,
    kFocusOptionsProgress = 2501,
    kFocusOptionsAbout = 2601,
    kFocusOptionsReturn = 2701,
    kFocusOptionsPrivacy = 2702,

    // Level selection.
    kFocusLevelButtons = 3000,  // + 5 x row + column (rows 0 to 2, columns 0 to 4)
    kFocusLevelButtonsEnd = 3099,
    kFocusSelectLeft = 3101,
    kFocusSelectRight = 3102,
    kFocusSelectReturn = 3201,
    kFocusSelectCup = 3202,
    kFocusSelectPageButton = 3777,  // a page's own button: none is built here

    // The level's pause panel.
    kFocusPauseExit = 4101,
    kFocusPauseRestart = 4102,
    kFocusPauseSound = 4103,
    kFocusPauseResume = 4104,

    // Progress.
    kFocusProgressReset = 6101,
    kFocusProgressCloud = 6201,
    kFocusProgressRow3 = 6301,  // no item carries it
    kFocusProgressAge = 6401,
    kFocusProgressReturn = 6501,

    // Credits.
    kFocusCreditsReturn = 7101,

    // Ball skins: two rows of four balls, the return button and the trophy.
    kFocusSkinsReturn = 8201,
    kFocusSkinsFirstRow = 8102,   // 8102 to 8105
    kFocusSkinsSecondRow = 8202,  // 8202 to 8205
    kFocusSkinsTrophy = 8206,

    // Alerts: every alert tag is above kFocusAlerts.
    kFocusAlerts = 9000,
    kFocusAlertAgeLess = 9101,  // the age question's arrows, beside its number
    kFocusAlertClose = 9102,
    kFocusAlertAgeMore = 9103,
    kFocusAlertGrey = 9201,
    kFocusAlertGreen = 9202,
    kFocusAlertStars = 9400,  // the rating's five stars, 9400 to 9404
};
