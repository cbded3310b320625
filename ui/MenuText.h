#pragma once
// Every text the menus show, in one table: a translation replaces this table and nothing else.
// "{1}" and "{2}" stand for what fillIn puts in.

#include <string>

enum class MenuText {
    GameName,
    Levels,
    Options,
    Quit,
    Paused,
    Resume,
    Restart,
    QuitToTitle,
    Back,
    NotYetWon,
    AuthorTime,
    Volume,
    Mute,
    MouseSensitivity,
    InvertMouse,
    PadSensitivity,
    InvertPad,
    Ghost,
    ShowTheWay,
    FullScreen,
    ShowFps,
    TextSize,
    Small,
    Normal,
    Large,
    Keys,
    KeyDefaults,
    DebugKeys,
    On,
    Off,
    PressAKey,
    KeyTaken,
    ResumeHint,
    HintMove,
    HintChange,
    HintChoose,
    HintBack,
    HintQuit,
    HintResume,
    HintPause,
    PlayLevel,
    YouWon,
    GameOver,
    NextLevel,
    Retry,
    RunTime,
    NewBest,
    BestTime,
    RunAuthorTime,
    RunCarrots,
};

const char* menuText(MenuText text);

// text with "{1}" replaced by first and "{2}" by second.
std::string fillIn(const std::string& text, const std::string& first, const std::string& second = "");
