#pragma once

#include "Features/Media/ArtworkLoader.h"
#include "Features/Media/FileShelfDropTarget.h"
#include "Surface/FeatureModule.h"

#include <memory>

class WidgetOptions;
class AppState;
class ClipboardReader;
class ClipboardStore;
class FileManager;
class FileShelfStore;
class MediaPlayers;
class QClipboard;
class NowPlayingStore;
class Sound;
class Thumbnails;
class TimersStore;
class WakeNotifier;

// The media tools: quick timers, now playing, the clipboard history and the
// file shelf. The module
// builds their stores over the context, registers their widget views,
// content tests, options panels and tray menu entries, and starts the
// stores once the program is up.
class MediaModule : public FeatureModule
{
public:
    // The desktop services the media tools need beyond the context.
    struct Services {
        WakeNotifier& wake;
        Sound& sound;
        MediaPlayers& players;
        FileManager& files;
        ArtworkLoader::Limits artwork {};
        // The clipboard and the folder of its history; no clipboard, no history.
        QClipboard* clipboard = nullptr;
        QString clipboardFolder;
        // What makes the file shelf's tile pictures; none, no pictures.
        Thumbnails* thumbnails = nullptr;
        // Fetches copied pictures off the main thread where it can.
        const ClipboardReader* clipboardReader = nullptr;
        // Where a shelved file that left its folder is looked for; the home
        // folder when empty.
        QStringList shelfSearchPlaces {};
    };

    MediaModule(AppState& state, Services services);
    ~MediaModule() override;

    QString name() const override { return QStringLiteral("media"); }
    void registerWith(FeatureContext& context) override;
    void start() override;
    // Quitting: the clipboard history writes what it shows.
    void stopping() override;

    // Built by registerWith.
    TimersStore* timers() const { return m_timers.get(); }
    NowPlayingStore* nowPlaying() const { return m_nowPlaying.get(); }
    ClipboardStore* clipboard() const { return m_clipboard.get(); }
    FileShelfStore* fileShelf() const { return m_fileShelf.get(); }
    // Where the notch panel hands dropped files; it takes them once the
    // shelf is built.
    NotchDropTarget& dropTarget() { return m_dropTarget; }

private:
    void registerTimers(FeatureContext& context);
    void registerNowPlaying(FeatureContext& context);
    void registerClipboard(FeatureContext& context);
    void registerFileShelf(FeatureContext& context);
    // Makes the layouts ask the media widgets again whether they have content.
    void refreshLayout();

    AppState& m_state;
    Services m_services;
    std::unique_ptr<TimersStore> m_timers;
    std::unique_ptr<ArtworkLoader> m_artwork;
    std::unique_ptr<NowPlayingStore> m_nowPlaying;
    std::unique_ptr<ClipboardStore> m_clipboard;
    std::unique_ptr<FileShelfStore> m_fileShelf;
    FileShelfDropTarget m_dropTarget;
    // Where the panels went, so they go when the module does; set by
    // registerWith.
    WidgetOptions* m_options = nullptr;
};
