#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class Defaults;

// The settings the everyday views read and write themselves: the clock face
// and its holiday greetings, the sticky note, the world-clock cities, and the
// calendar-titles switch the engine follows. Every view bound to a key goes
// through this one object, so a write from any of them (or from another
// program, reported by reload()) reaches all the others at once.
//
// Main thread only.
class EverydaySettings : public QObject
{
    Q_OBJECT
public:
    static inline const QString clockFaceKey = QStringLiteral("zelt.everyday.clockFace");
    static inline const QString holidayGreetingsKey = QStringLiteral("zelt.everyday.holidayGreetings");
    static inline const QString stickyTextKey = QStringLiteral("zelt.everyday.sticky.text");
    static inline const QString stickyColorKey = QStringLiteral("zelt.everyday.sticky.color");
    static inline const QString stickyFontKey = QStringLiteral("zelt.everyday.sticky.font");
    static inline const QString worldClocksKey = QStringLiteral("zelt.everyday.worldClocks");
    static inline const QString calendarTitlesKey = QStringLiteral("zelt.calendar.titles");

    explicit EverydaySettings(Defaults& defaults, QObject* parent = nullptr);

    Defaults& defaults() const { return m_defaults; }

    // Absent, or stored with another type, reads as the default.
    QString clockFace() const; // "classic"
    bool holidayGreetings() const; // true
    QString stickyText() const; // ""
    QString stickyColor() const; // "butter"
    QString stickyFont() const; // "handwritten"
    QByteArray worldClocks() const; // empty
    bool calendarTitles() const; // false

    // Each write is announced through changed(); writing the value already
    // stored writes nothing and announces nothing.
    void setClockFace(const QString& value);
    void setHolidayGreetings(bool value);
    void setStickyText(const QString& value);
    void setStickyColor(const QString& value);
    void setStickyFont(const QString& value);
    void setWorldClocks(const QByteArray& value);
    void setCalendarTitles(bool value);

    static const QStringList& keys();

    // Another program changed these keys in the settings file (already
    // reloaded); announces those that are ours.
    void reloaded(const QStringList& changedKeys);

Q_SIGNALS:
    void changed(const QString& key);

private:
    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);

    Defaults& m_defaults;
};
