#pragma once
// Every text the menus show, in one table: a translation replaces this table and nothing else.
// "{1}" and "{2}" stand for what fillIn puts in.

#include <string>

enum class MenuText {
    GameName,
    Play,
    Levels,
    Options,
    Quit,
    Paused,
    Resume,
    Restart,
    QuitToTitle,
    Back,
    NotYetWon,
    MedalAndTime,
    CarrotsKept,
    MedalCount,
    WatchBest,
    WatchAuthor,
    OtherSet,
    NotProven,
    OwnStanding,
    CannotBePlayed,
    Music,
    Effects,
    Mute,
    MouseSensitivity,
    InvertMouse,
    PadSensitivity,
    InvertPad,
    Ghost,
    FullScreen,
    ControlStyle,
    CameraDistance,
    CameraFollow,
    StyleFollow,
    StyleClassic,
    Near,
    Normal,
    Far,
    Slow,
    Keys,
    KeyDefaults,
    On,
    Off,
    PressAKey,
    KeyTaken,
    ResumeHint,
    MenuHint,
};

const char* menuText(MenuText text);

// text with "{1}" replaced by first and "{2}" by second.
std::string fillIn(const std::string& text, const std::string& first, const std::string& second = "");
