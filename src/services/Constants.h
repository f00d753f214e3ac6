/*
 * Holds the fixed texts as inline static strings, so the header can be included in many places and
 * still define each one once. The analytics texts form a hierarchy of category, action and label,
 * the three strings AnalyticsClient::LogEvent() takes beside a value. That client stores them as
 * they are and counts by exact match, so changing a letter or a capital here starts a new series
 * and separates it from hits already stored.
 */
#pragma once
// The game's fixed texts: its title, its market identifier and the analytics vocabulary
// (event categories, actions and labels) used by the screens and the ad adapters.
#include <string>

#include "BuildSettings.h"

class Constants {
public:
    // Also names the gallery album and begins each picture's name, as in "Quiltora
    // 2024-07-03_14-05-09". A new title therefore sends later photos to a different album.
    static inline const std::string GAME_NAME = "Quiltora";
    // Taken from the build settings, so the identifier is kept in one place.
    static inline const std::string GAME_BUNDLE_ID = buildsettings::kAppId;

    // Event categories.
    static inline const std::string GA_CATEGORY_CHARTBOOST = "Chartboost";
    // Spelt "Admob" here but "AdMob" in the labels below and in GetAdNetworkName(). The two don't
    // match in a lookup, so use this constant for the category and not the display name.
    static inline const std::string GA_CATEGORY_ADMOB = "Admob";
    static inline const std::string GA_CATEGORY_VUNGLE = "Vungle";
    static inline const std::string GA_CATEGORY_UNITY = "Unity Ads";
    static inline const std::string GA_CATEGORY_FEEDBACK = "Feedback";
    static inline const std::string GA_CATEGORY_HARDCODEDCP = "HardCoded CP";
    // The same text as GetAdsLoopName() gives for GAMEPLAY, but the two are separate literals and
    // changing one leaves the other as it is.
    static inline const std::string GA_CATEGORY_GAMEPLAY = "Game Play";

    // Event actions.
    static inline const std::string GA_ACTION_DEFAULTLOOP = "DefaultLoop";
    // Written in capitals without a space, unlike the "CP Loop" inside the labels of that loop.
    static inline const std::string GA_ACTION_CPLOOP = "CPLOOP";
    static inline const std::string GA_ACTION_NON_INCENTIVIZEDVIDEO = "Non Incentivized Video";
    // This and the next two equal the texts of GetAdTypeName(), again as independent copies.
    static inline const std::string GA_ACTION_BANNER = "Banner";
    static inline const std::string GA_ACTION_INTERSTITIAL = "Interstitial";
    static inline const std::string GA_ACTION_VIDEO = "Video";
    static inline const std::string GA_ACTION_NOTNOW = "Not Now";
    static inline const std::string GA_ACTION_RATE = "Rate";
    // The action says "Home Screen CP" while the matching label further down says "Home CP
    // Button"; the final screen's pair differs in the same way. They are not interchangeable in a
    // count.
    static inline const std::string GA_ACTION_HOME_SCREEN_CP_BUTTON = "Home Screen CP";
    static inline const std::string GA_ACTION_FINAL_SCREEN_CP_BUTTON = "Final Screen CP";
    static inline const std::string GA_ACTION_CHARACTER_SELECTION = "Character Selection";
    static inline const std::string GA_ACTION_FINAL_BUTTONS = "Final Screen Buttons";
    static inline const std::string GA_ACTION_ITEM_CATEGORIES = "Item Categories";

    // Labels of the feedback and cross-promotion buttons.
    static inline const std::string GA_LABEL_NO_FEEDBACK = "No Feedback";
    static inline const std::string GA_LABEL_EMAIL = "Email";
    static inline const std::string GA_LABEL_STORE = "Store";
    static inline const std::string GA_LABEL_HOME_CP_BUTTON = "Home CP Button";
    static inline const std::string GA_LABEL_FINAL_CP_BUTTON = "Final CP Button";

    // Chartboost default-loop interstitials. (The first value really is spelt "AD".)
    static inline const std::string GA_LABEL_CB_DL_AD_Requested = "CB DL AD Requested";
    // From here on the group writes "Ad", so the labels can't be built by joining one common
    // prefix to the outcome.
    static inline const std::string GA_LABEL_CB_DL_AD_Failed = "CB DL Ad Failed";
    static inline const std::string GA_LABEL_CB_DL_AD_Cached = "CB DL Ad Cached";
    static inline const std::string GA_LABEL_CB_DL_AD_Shown = "CB DL Ad Shown";
    static inline const std::string GA_LABEL_CB_DL_AD_Clicked = "CB DL Ad Clicked";

    // Chartboost cross-promotion loop.
    static inline const std::string GA_LABEL_CB_CP_LOOP_AD_Requested = "CB CP Loop AD Requested";
    // Mixed in the same way as the group above: "AD" in the request, "Ad" in the other four.
    static inline const std::string GA_LABEL_CB_CP_LOOP_AD_Failed = "CB CP Loop Ad Failed";
    static inline const std::string GA_LABEL_CB_CP_LOOP_AD_Cached = "CB CP Loop Ad Cached";
    static inline const std::string GA_LABEL_CB_CP_LOOP_AD_Shown = "CB CP Loop Ad Shown";
    static inline const std::string GA_LABEL_CB_CP_LOOP_AD_Clicked = "CB CP Loop Ad Clicked";

    // Vungle non-incentivised video.
    static inline const std::string GA_LABEL_VUNGLE_NON_IV_Requested = "Vungle Non IV Requested";
    // Video labels have their own set of outcomes: Loaded takes the place of Cached, and Completed
    // and Skipped tell how the video ended where the interstitial groups have a single Shown.
    static inline const std::string GA_LABEL_VUNGLE_NON_IV_Loaded = "Vungle Non IV Loaded";
    static inline const std::string GA_LABEL_VUNGLE_NON_IV_Failed = "Vungle Non IV Failed";
    static inline const std::string GA_LABEL_VUNGLE_NON_IV_Completed = "Vungle Non IV Completed";
    static inline const std::string GA_LABEL_VUNGLE_NON_IV_Skipped = "Vungle Non IV Skipped";
    static inline const std::string GA_LABEL_VUNGLE_NON_IV_Clicked = "Vungle Non IV Clicked";

    // Unity Ads video.
    static inline const std::string GA_LABEL_UNITY_VIDEO_Requested = "Unity Video Requested";
    // The same six outcomes as for Vungle, so the two video services can be compared step by step.
    static inline const std::string GA_LABEL_UNITY_VIDEO_Loaded = "Unity Video Loaded";
    static inline const std::string GA_LABEL_UNITY_VIDEO_Failed = "Unity Video Failed";
    static inline const std::string GA_LABEL_UNITY_VIDEO_Completed = "Unity Video Completed";
    static inline const std::string GA_LABEL_UNITY_VIDEO_Skipped = "Unity Video Skipped";
    static inline const std::string GA_LABEL_UNITY_VIDEO_Clicked = "Unity Video Clicked";

    // AdMob banner.
    static inline const std::string GA_LABEL_ADMOB_BANNER_Requested = "AdMob Banner Requested";
    // Both AdMob groups use the five outcomes of the Chartboost groups, but with one spelling of
    // the prefix throughout.
    static inline const std::string GA_LABEL_ADMOB_BANNER_Failed = "AdMob Banner Failed";
    static inline const std::string GA_LABEL_ADMOB_BANNER_Cached = "AdMob Banner Cached";
    static inline const std::string GA_LABEL_ADMOB_BANNER_Shown = "AdMob Banner Shown";
    static inline const std::string GA_LABEL_ADMOB_BANNER_Clicked = "AdMob Banner Clicked";

    // AdMob interstitial.
    static inline const std::string GA_LABEL_ADMOB_INT_Requested = "AdMob Int Requested";
    // The label shortens the format to "Int", whereas the action constant spells out
    // "Interstitial".
    static inline const std::string GA_LABEL_ADMOB_INT_Failed = "AdMob Int Failed";
    static inline const std::string GA_LABEL_ADMOB_INT_Cached = "AdMob Int Cached";
    static inline const std::string GA_LABEL_ADMOB_INT_Shown = "AdMob Int Shown";
    static inline const std::string GA_LABEL_ADMOB_INT_Clicked = "AdMob Int Clicked";
};
