#pragma once

#include "Sampling/CalendarMonitor.h"
#include "State/SettingRow.h"
#include "State/SettingsHolder.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <type_traits>

class Defaults;

// The settings the everyday views read and write themselves: the clock face
// and its holiday greetings, the sticky note, the world-clock cities, and the
// calendar-titles switch the engine follows. Every view bound to a key goes
// through this one object, so a write from any of them (or from another
// program, reported by reloaded()) reaches all the others at once.
//
// Each setting is one row below: its key and the value it has while nothing
// (or a value of another type) is stored. A new setting is a row here and
// the control that reads and writes it through value() and set(); the
// settings of many views also have a name of their own below.
//
// Main thread only.
class EverydaySettings : public QObject, public SettingsHolder
{
    Q_OBJECT

public:
    template <typename T> using Row = SettingRow<EverydaySettings, T>;

    // Every row, in declaration order, built once in EverydaySettings.cpp.
    // The views are told which key changed, so no row has a signal of its
    // own.
    struct Rows {
        SettingsTable<EverydaySettings> all;

        Row<QString> clockFace {all, QStringLiteral("zelt.everyday.clockFace"), QStringLiteral("classic"), nullptr};
        Row<bool> holidayGreetings {all, QStringLiteral("zelt.everyday.holidayGreetings"), true, nullptr};
        Row<QString> stickyText {all, QStringLiteral("zelt.everyday.sticky.text"), QString(), nullptr};
        Row<QString> stickyColor {all, QStringLiteral("zelt.everyday.sticky.color"), QStringLiteral("butter"), nullptr};
        Row<QString> stickyFont {
            all, QStringLiteral("zelt.everyday.sticky.font"), QStringLiteral("handwritten"), nullptr};
        Row<QByteArray> worldClocks {all, QStringLiteral("zelt.everyday.worldClocks"), QByteArray(), nullptr};
        // The calendar engine's own setting, which the agenda follows too.
        Row<bool> calendarTitles {all, CalendarMonitor::includeTitlesSetting.key,
            CalendarMonitor::includeTitlesSetting.defaultValue, nullptr};
    };
    static const Rows& table();

    static inline const Setting<QString>& clockFace = table().clockFace;
    static inline const Setting<bool>& holidayGreetings = table().holidayGreetings;
    static inline const Setting<QString>& stickyText = table().stickyText;
    static inline const Setting<QString>& stickyColor = table().stickyColor;
    static inline const Setting<QString>& stickyFont = table().stickyFont;
    static inline const Setting<QByteArray>& worldClocks = table().worldClocks;
    static inline const Setting<bool>& calendarTitles = table().calendarTitles;

    explicit EverydaySettings(Defaults& defaults, QObject* parent = nullptr);

    Defaults& defaults() const { return m_defaults; }

    template <typename T> T value(const Setting<T>& row) const { return row.read(m_defaults); }

    // Each write is announced through changed(); writing the value already
    // stored writes nothing and announces nothing.
    template <typename T> void set(const Setting<T>& row, const std::type_identity_t<T>& value)
    {
        if (row.stored(m_defaults) == value)
            return;
        row.write(m_defaults, value);
        Q_EMIT changed(row.key);
    }

    // The keys of every row above.
    static const QStringList& keys();

    // Another program changed these keys in the settings file (already
    // reloaded); announces those that are ours.
    void reloaded(const QStringList& changedKeys);

    std::vector<SettingRowInfo> settingRows() const override;
    void reloadSettings(const QStringList& keys) override { reloaded(keys); }

Q_SIGNALS:
    void changed(const QString& key);

private:
    Defaults& m_defaults;
};
