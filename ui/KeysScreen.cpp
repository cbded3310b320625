/*
 * Shows the actions as menu entries and rebinds them through a short wait. Choosing an entry calls
 * waitFor, which marks the action as pending; the next key given to takeKey ends that wait by
 * binding, cancelling or leaving a note. The waiting flag, the pending action and the note carry
 * this state between calls, and mayLeave can end the wait too.
 */
#include "ui/KeysScreen.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <memory>

#include "input/KeyLabels.h"
#include "locale/Translation.h"
#include "ui/MenuHost.h"
#include "ui/MenuText.h"
#include "ui/Menus.h"

std::string KeysScreen::heading() const
{
    return menuText(debugKeys_ ? MenuText::DebugKeys : MenuText::Keys);
}

std::vector<MenuEntry> KeysScreen::entries()
{
    std::vector<MenuEntry> entries;
    KeysScreen* self = this;
    for (const ActionRow& row : kActionRows) {
        if (row.debug != debugKeys_)
            continue;
        const Action action = row.action;
        // action_ keeps its last value after a wait ends, so it counts only while waiting_ is set.
        const bool waitsHere = waiting_ && action_ == action;
        entries.push_back({row.setting, tr(row.what), waitsHere ? "..." : keyLabels(menuHost->keys(), action),
                           [self, action] { self->waitFor(action); }, {}});
    }
    if (!debugKeys_ && menuHost->debugTools())
        entries.push_back({"debug_keys", menuText(MenuText::DebugKeys), "",
                           [] { menus.open(std::make_unique<KeysScreen>(true)); }, {}});
    entries.push_back({"defaults", menuText(MenuText::KeyDefaults), "",
                       [self] {
                           // A note about a taken key may no longer hold once the defaults are
                           // back, so it goes too.
                           menuHost->resetKeys();
                           self->note_.clear();
                       },
                       {}});
    entries.push_back({"back", menuText(MenuText::Back), "", [] { menus.back(); }, {}});
    return entries;
}

void KeysScreen::waitFor(Action action)
{
    waiting_ = true;
    action_ = action;
    note_ = fillIn(menuText(MenuText::PressAKey), tr(actionRow(action).what));
}

bool KeysScreen::takeKey(int key)
{
    if (!waiting_)
        return false;
    // The wait ends before the key is judged, so a taken key ends it as well and the player has to
    // choose the entry again.
    waiting_ = false;
    note_.clear();
    if (key == GLFW_KEY_ESCAPE)
        return true;
    std::string holder;
    if (!menuHost->bindKey(action_, key, holder))
        note_ = fillIn(menuText(MenuText::KeyTaken), keyLabel(key), holder);
    return true;
}

bool KeysScreen::mayLeave()
{
    if (!waiting_)
        return true;
    // Leaving during a wait only cancels the wait; the next call returns true.
    waiting_ = false;
    note_.clear();
    return false;
}
