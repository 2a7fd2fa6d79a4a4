#pragma once

#include <QString>
#include <functional>

// Offers a file to the desktop's sharing: the desktop's own "open with"
// chooser where one answers, else the file shown in the file manager.
class ShareService
{
public:
    enum class Outcome {
        handedOver, // the chooser holds its own handle: the file may go
        shownInFolder, // the file manager shows it: the file must stay
        failed,
    };

    virtual ~ShareService() = default;

    // `done` runs once, later, on the main thread.
    virtual void share(const QString& path, std::function<void(Outcome)> done) = 0;

    static ShareService& system();
};
