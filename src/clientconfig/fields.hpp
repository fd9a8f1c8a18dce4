// The keys of config.toml, in the order they are written, each tied to its field. Reading and
// writing both walk these tables, so a new setting is one line here.
#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "clientconfig/config.hpp"

namespace nuvrel::clientconfig::fields {

template <class R>
using Member = std::variant<std::int64_t R::*, bool R::*, std::string R::*, Duration R::*>;

template <class R>
struct Field {
  std::string_view key;
  Member<R> member;
  bool omitEmpty = false;  // left out of the file when the text is empty
};

inline constexpr Field<Config> top[] = {
    {"server", &Config::Server},
    {"handle", &Config::Handle},
};

inline constexpr Field<UIConfig> ui[] = {
    {"compact_below", &UIConfig::CompactBelow},
    {"wide_from", &UIConfig::WideFrom},
    {"min_cols", &UIConfig::MinCols},
    {"min_rows", &UIConfig::MinRows},
    {"reduce_motion", &UIConfig::ReduceMotion},
    {"background", &UIConfig::Background},
    {"quiet_after", &UIConfig::QuietAfter},
    {"splash", &UIConfig::Splash},
    {"splash_seconds", &UIConfig::SplashSecs},
    {"band", &UIConfig::Band},
    {"masthead_fx", &UIConfig::MastheadFX},
    {"animation", &UIConfig::Animation, true},
    {"reply_sound", &UIConfig::ReplySound},
    {"screensaver_minutes", &UIConfig::ScreensaverMinutes},
    {"temporary_idle_minutes", &UIConfig::TemporaryIdleMinutes},
    {"palette", &UIConfig::Palette},
    {"theme", &UIConfig::Theme, true},
    {"auth_min", &UIConfig::AuthMin},
    {"density", &UIConfig::Density},
    {"home", &UIConfig::Home},
    {"mouse", &UIConfig::Mouse},
    {"hover", &UIConfig::Hover},
    {"pause_on_blur", &UIConfig::PauseOnBlur},
    {"radio_player", &UIConfig::RadioPlayer},
    {"radio_volume", &UIConfig::RadioVolume},
};

inline constexpr Field<NetConfig> net[] = {
    {"timeout", &NetConfig::Timeout},
};

inline constexpr Field<CacheConfig> cache[] = {
    {"max_threads", &CacheConfig::MaxThreads},
    {"dir", &CacheConfig::Dir},
};

inline constexpr Field<HomePlace> homePlace[] = {
    {"server", &HomePlace::Server},
    {"path", &HomePlace::Path},
    {"title", &HomePlace::Title},
};

// The tables under the top level, in the order they are written.
inline constexpr std::string_view uiTable = "ui", netTable = "net", cacheTable = "cache", homePlaceArray = "home_place";

}  // namespace nuvrel::clientconfig::fields
