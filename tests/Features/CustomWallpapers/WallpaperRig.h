#pragma once

#include "Core/BackgroundJobs.h"
#include "Features/CustomWallpapers/CustomWallpaperStore.h"
#include "Features/CustomWallpapers/CustomWallpapersModule.h"
#include "Ui/BackgroundProviders.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"
#include "support/FakeDisplayActivity.h"
#include "support/FakeFileManager.h"
#include "support/FakeWindowCoverage.h"
#include "support/FeatureRig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

// The custom wallpapers module over a feature rig: a temporary wallpaper
// folder, the rig's virtual clock as the scene and frame timer, fake
// desktop signals and file manager, and a file picker the test answers.
struct WallpaperRig {
    WallpaperRig()
    {
        rig.analytics.start();
        module.registerWith(rig.context);
    }

    // Stills still being drawn write into the folder: let them finish first.
    ~WallpaperRig() { BackgroundJobs::pool().waitForDone(); }

    CustomWallpaperStore& store() { return *module.store(); }

    QString source(const QString& name, const QByteArray& bytes)
    {
        const QString path = sources.path() + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QTemporaryDir folder;
    QTemporaryDir sources;
    FeatureRig rig;
    FakeWindowCoverage coverage;
    FakeDisplayActivity activity;
    FakeFileManager files;
    BackgroundProviders backgrounds;
    WallpaperResolver resolver;
    QStringList urls;
    QString picked;
    LiveWallpaperView::Environment views {&coverage, &activity, &rig.reduceMotion, &rig.clock, &rig.clock, {}, {}, {}};
    CustomWallpapersModule module {
        CustomWallpapersModule::Services {folder.path(), views, backgrounds, resolver, files, nullptr,
            [this](const QString& url) {
                urls.append(url);
                return true;
            },
            BackgroundJobs::pool(), [this](QWidget*) { return picked; }}};
};
