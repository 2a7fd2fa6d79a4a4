#pragma once

#include "Features/Media/MediaModule.h"
#include "Platform/Linux/FreedesktopThumbnails.h"
#include "support/FakeFileManager.h"
#include "support/FakeMediaPlayers.h"
#include "support/FakeSound.h"
#include "support/FeatureRig.h"

#include <QTemporaryDir>

class QClipboard;

// The media module over a whole feature context of fakes. With a clipboard
// it keeps its history in a folder of its own.
struct MediaRig : FeatureRig {
    QTemporaryDir data;
    FakeSound sound;
    FakeMediaPlayers players;
    FakeFileManager files;
    // Pictures decoded from the files; the shared cache is an empty folder.
    FreedesktopThumbnails thumbnails {data.filePath(QStringLiteral("cache/thumbnails"))};
    QClipboard* clipboard = nullptr;
    // Where copied pictures are fetched off the main thread; none, through
    // the clipboard.
    const ClipboardReader* clipboardReader = nullptr;
    std::unique_ptr<MediaModule> module;

    // The history is kept in `folder` when one is given.
    explicit MediaRig(QClipboard* watched = nullptr, const QString& folder = {})
        : clipboard(watched)
        , m_clipboardFolder(folder.isEmpty() ? data.filePath(QStringLiteral("Zelt/Clipboard")) : folder)
    {
        build();
    }

    QString clipboardFolder() const { return m_clipboardFolder; }
    // A fresh module over the same settings and files, as after a restart.
    void build()
    {
        module.reset();
        module = std::make_unique<MediaModule>(state,
            MediaModule::Services {wake, sound, players, files, {}, clipboard, clipboardFolder(), &thumbnails,
                clipboardReader, {data.path()}});
        module->registerWith(context);
    }
    TimersStore& timers() { return *module->timers(); }

private:
    QString m_clipboardFolder;
};
