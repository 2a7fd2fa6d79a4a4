#pragma once

#include <QImage>
#include <QString>

// Small pictures of files' contents, for tiles. Blocking: callers run it off
// the main thread, and it is safe to call from several threads at once.
//
// system() takes the picture a file manager already left in the desktop's
// shared thumbnail cache for the file as it is now, else decodes an image
// file at the size asked. Other files get none.
class Thumbnails
{
public:
    virtual ~Thumbnails() = default;

    // At most maxPixels wide and high, aspect kept; null when there is none.
    virtual QImage thumbnail(const QString& path, int maxPixels) const = 0;

    static Thumbnails& system();
};
