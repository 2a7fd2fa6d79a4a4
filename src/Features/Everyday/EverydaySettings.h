#pragma once

#include "Sampling/CalendarMonitor.h"
#include "State/Setting.h"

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
// (or a value of another type) is stored. A new setting is a row here, its
// entry in keys(), and the control that writes it.
//
// Main thread only.
class EverydaySettings : public QObject
{
    Q_OBJECT
public:
    static inline const Setting<QString> clockFace {
        QStringLiteral("zelt.everyday.clockFace"), QStringLiteral("classic")};
    static inline const Setting<bool> holidayGreetings {QStringLiteral("zelt.everyday.holidayGreetings"), true};
    static inline const Setting<QString> stickyText {QStringLiteral("zelt.everyday.sticky.text"), QString()};
    static inline const Setting<QString> stickyColor {
        QStringLiteral("zelt.everyday.sticky.color"), QStringLiteral("butter")};
    static inline const Setting<QString> stickyFont {
        QStringLiteral("zelt.everyday.sticky.font"), QStringLiteral("handwritten")};
    static inline const Setting<QByteArray> worldClocks {QStringLiteral("zelt.everyday.worldClocks"), QByteArray()};
    static inline const Setting<bool>& calendarTitles = CalendarMonitor::includeTitlesSetting;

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

Q_SIGNALS:
    void changed(const QString& key);

private:
    Defaults& m_defaults;
};
