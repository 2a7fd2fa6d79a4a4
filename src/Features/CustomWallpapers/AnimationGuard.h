#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Remembers on disk which wallpapers are starting to play, from just before
// their drawing is first read until they have played a while or the
// program quits in order. A drawing that brings the program down on its way
// is then still marked at the next start, which can show it still instead
// of going down again at every start.
//
// Several views may play the same wallpaper (one per screen): each start is
// matched by one settle. Main thread only.
class AnimationGuard
{
public:
    // Reads what a run that did not end in order left marked, then takes
    // the marks away.
    explicit AnimationGuard(const QString& path);

    // The wallpaper ids the last run left marked.
    const QStringList& leftOver() const { return m_leftOver; }

    void starting(const QString& id);
    // It played well, was not played after all, or its view went away.
    void settled(const QString& id);
    // The program quits in order: nothing is left marked.
    void clear();

private:
    void write() const;

    QString m_path;
    QStringList m_leftOver;
    QHash<QString, int> m_starting;
};
