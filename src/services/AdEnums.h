/*
 * Gives the ad code its shared vocabulary of game moments, networks, categories, types and banner
 * positions, each paired with a table that maps layout names to values. The tables repeat the
 * enumerators' numbers by hand, so a new or renumbered enumerator has to be changed in both
 * places.
 */
#pragma once
// The ad layer's enumerations, with their names for layouts ("showAdAt": "GAMEOVER").
#include <cstdint>
#include <utility>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

// Point of the game flow at which an ad is shown.
enum class eAdsLoop : int32_t { DEFAULT = 0, MAINMENU = 1, GAMEPLAY = 2, GAMEOVER = 3 };
enum class eAdsNetwork : int32_t { DEFAULT = 0, ADMOB = 1, CHARTBOOST = 2, UNITY = 3, VUNGLE = 4 };
// VIDEO is 2 here and in eAdsType too, but the ad manager looks at this category, not the type,
// when it decides how to check that an ad is ready.
enum class eAdsCategory : int32_t { MONETIZATION = 0, CROSSPROMO = 1, VIDEO = 2 };
enum class eAdsType : int32_t { BANNER = 0, INTERSTITIAL = 1, VIDEO = 2 };
enum class eBannerAdPosition : int32_t { TOP = 0, BOTTOM = 1 };

// Specialised per enum, so names such as DEFAULT can recur in several tables without clashing.
template <>
struct qe::EnumNames<eAdsLoop> {
    static constexpr std::pair<const char*, int> values[] = {
        {"DEFAULT", 0}, {"MAINMENU", 1}, {"GAMEPLAY", 2}, {"GAMEOVER", 3}};
};
template <>
struct qe::EnumNames<eAdsNetwork> {
    static constexpr std::pair<const char*, int> values[] = {
        {"DEFAULT", 0}, {"ADMOB", 1}, {"CHARTBOOST", 2}, {"UNITY", 3}, {"VUNGLE", 4}};
};
template <>
struct qe::EnumNames<eAdsCategory> {
    static constexpr std::pair<const char*, int> values[] = {{"MONETIZATION", 0}, {"CROSSPROMO", 1}, {"VIDEO", 2}};
};
template <>
struct qe::EnumNames<eAdsType> {
    static constexpr std::pair<const char*, int> values[] = {{"BANNER", 0}, {"INTERSTITIAL", 1}, {"VIDEO", 2}};
};
template <>
struct qe::EnumNames<eBannerAdPosition> {
    static constexpr std::pair<const char*, int> values[] = {{"TOP", 0}, {"BOTTOM", 1}};
};
