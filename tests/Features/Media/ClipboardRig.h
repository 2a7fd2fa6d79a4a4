#pragma once

#include "Features/Media/ClipboardStore.h"
#include "Features/Media/MediaRig.h"
#include "Platform/ClipboardReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QThread>

using namespace std::chrono_literals;

namespace {

QMimeData* textCopy(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

QMimeData* imageCopy(const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), bytes);
    return data;
}

// The media module with the clipboard widget placed, so the history listens.
struct ClipboardRig : MediaRig {
    explicit ClipboardRig(const QString& folder = {})
        : MediaRig(QGuiApplication::clipboard(), folder)
    {
        clipboard->clear();
        prefs.set(WidgetKind::clipboard, WidgetPlacement::always);
        relaunch();
    }
    ~ClipboardRig()
    {
        module.reset();
        clipboard->clear();
    }
    QString folder() const { return clipboardFolder(); }
    void relaunch()
    {
        store().waitForFiles();
        build();
        store().start();
        store().waitForFiles();
    }
    ClipboardStore& store() { return *module->clipboard(); }
    // Saves what is pending and waits for the disk.
    void flush()
    {
        clock.advance(1s);
        store().waitForFiles();
    }
    QStringList previews()
    {
        QStringList list;
        for (const ClipItem& item : store().items())
            list.append(item.preview());
        return list;
    }
};

// Another program's copy as the reader finds it: its formats and what each
// sends (a format without an answer never arrives). Records the questions
// and whether any came from the main thread.
struct FakeClipboardReader : ClipboardReader {
    QStringList offered;
    QHash<QString, QByteArray> answers;
    mutable QStringList asked;
    mutable bool onMainThread = false;

    bool isAvailable() const override { return true; }
    QStringList formats() const override
    {
        note(QStringLiteral("formats"));
        return offered;
    }
    std::optional<QByteArray> read(const QString& format, qint64 maxBytes) const override
    {
        note(format);
        const auto found = answers.constFind(format);
        if (found == answers.constEnd() || found->size() > maxBytes)
            return std::nullopt;
        return *found;
    }
    void note(const QString& question) const
    {
        asked.append(question);
        onMainThread = onMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
    }
};

// The history fed by another program through the reader.
struct ForeignCopyRig : ClipboardRig {
    FakeClipboardReader reader;

    ForeignCopyRig()
    {
        clipboardReader = &reader;
        relaunch();
    }
    // Another program copies; the toolkit only tells that the clipboard
    // changed, as it does under X.
    void copy(const QStringList& offered, const QHash<QString, QByteArray>& answers)
    {
        reader.offered = offered;
        reader.answers = answers;
        reader.asked.clear();
        Q_EMIT clipboard->dataChanged();
    }
};

} // namespace
