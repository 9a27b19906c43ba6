#pragma once

#include "platform/StatusReport.h"

namespace mainwin {

// The status part of an interface the window implements for a layer
// (store::DatabaseView, browser::BrowserShell), handed on to the window's
// one status bar, so each adapter writes only what is its own.
template <class Interface>
class StatusForwarding : public Interface {
public:
    explicit StatusForwarding(platform::StatusReport& status)
        : m_status(status)
    {
    }

    void setStatus(platform::Panel panel, const QString& text, platform::StatusIcon icon) override
    {
        m_status.setStatus(panel, text, icon);
    }
    void setChangedPanelAsButton(bool asButton) override { m_status.setChangedPanelAsButton(asButton); }
    void beginProgress(int maximum) override { m_status.beginProgress(maximum); }
    void setProgress(int value) override { m_status.setProgress(value); }
    void endProgress() override { m_status.endProgress(); }

private:
    platform::StatusReport& m_status;
};

} // namespace mainwin
