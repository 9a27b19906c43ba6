#pragma once

namespace settings {

// What the settings dialog needs from the main window: two program-wide
// flags of the browser and the display settings applied after "Ok".
class SettingsShell {
public:
    virtual ~SettingsShell() = default;

    // The entry-changed flag: the next "Ok" refreshes the entry list.
    virtual void markEntryChanged() = 0;
    // The reminder switch: lets the next list refresh show the lending
    // reminder.
    virtual void setReminderSwitch(bool on) = 0;
    // After "Ok" stored the settings: EnabledButtons while a database is
    // open, then the list refresh when the entry-changed flag is set.
    virtual void applySettings() = 0;
};

} // namespace settings
