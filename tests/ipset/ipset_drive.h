#pragma once
// Driving the commands end to end: a dialog run that types the new values and presses a button
// instead of waiting for a user, a search that lists what the units now report, and a clock
// that runs ten times faster than the wall so that the protocol's windows pass quickly.
#include "ip_address_ctrl.h"
#include "ipset_fixture.h"
#include "ip_set_command.h"
#include "ip_set_dlg.h"
#include "mac_dlg.h"
#include "search_reply.h"
#include "unit_command.h"
#include "unit_protocol.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace korvane::test {

// Wall time times `factor`: at 10, a 2000 ms search window closes after 200 ms and the 8000 ms
// time-out after 800 ms, while a unit's real 300 ms pause still fits inside the time-out.
class FastClock final : public Clock {
public:
    explicit FastClock(int factor) : m_factor(factor) {}
    std::uint32_t tickCount() override
    {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch()).count();
        return static_cast<std::uint32_t>(ms * m_factor);
    }
    void sleepFor(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms / m_factor)); }

private:
    int m_factor;
};

// What the "user" types into an IP-setting dialog before pressing a button.
struct IpEntry {
    std::uint32_t ip = 0;        // 0: leave the address fields as they opened
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
    QString name;                // empty: leave the name field
    std::optional<bool> dhcp;    // click the automatic (true) or manual (false) radio
    int button = 1;              // 1 update, 2 cancel
};

inline int FillIpDialog(CKorvaneDialog& dialog, const IpEntry& e)
{
    dialog.prepare();
    dialog.show();
    int ipId = 1022, nameId = 1009, autoId = 1113, manualId = 1112;
    switch (dialog.templateId()) {
    case 130: ipId = 1002; autoId = manualId = 0; break;
    case 157: ipId = 1086; nameId = 1089; autoId = manualId = 0; break;
    case 148: case 170: ipId = 1002; nameId = 0; autoId = 1000; manualId = 1005; break;
    default: break;
    }
    if (e.dhcp && autoId)
        ClickButton(dialog.control<QRadioButton>(*e.dhcp ? autoId : manualId));
    if (e.ip) {
        dialog.control<CIpAddressCtrl>(ipId)->setAddress(e.ip);
        dialog.control<CIpAddressCtrl>(ipId + 1)->setAddress(e.mask);
        dialog.control<CIpAddressCtrl>(ipId + 2)->setAddress(e.gateway);
    }
    if (nameId && !e.name.isEmpty() && dialog.control<QLineEdit>(nameId)->isEnabled())
        dialog.control<QLineEdit>(nameId)->setText(e.name);
    ClickButton(dialog.control<QAbstractButton>(e.button));
    return dialog.result();
}

// Runs the context's dialogs with `run` for the life of the object.
class DialogScript {
public:
    DialogScript(CommandContext& context, std::function<int(CKorvaneDialog&)> run)
        : context_(context)
        , previous_(std::move(context.runDialog))
    {
        context.runDialog = [run = std::move(run)](QDialog& d) { return run(static_cast<CKorvaneDialog&>(d)); };
    }
    ~DialogScript() { context_.runDialog = std::move(previous_); }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

private:
    CommandContext& context_;
    std::function<int(QDialog&)> previous_;
};

// A search (directed when address is not the broadcast address), as the unit list would run it.
inline std::vector<UnitRecord> Search(CommandContext& context, std::uint32_t address)
{
    std::vector<UnitRecord> found;
    const auto link = MakeUnitLink(context);
    const auto request = SearchRequest(address != 0xFFFFFFFFu);
    if (!link->SendTo(address, kUnitPort, request))
        return found;
    WaitReply(context, *link, cmd::kSearch, [&found](std::span<const std::uint8_t> reply) {
        found.push_back(DecodeSearchReply(reply));
    });
    return found;
}

inline std::optional<UnitRecord> FindByMac(const std::vector<UnitRecord>& units, const std::array<std::uint8_t, 6>& mac)
{
    for (const UnitRecord& u : units) {
        if (u.macAddress == mac)
            return u;
    }
    return std::nullopt;
}

} // namespace korvane::test
