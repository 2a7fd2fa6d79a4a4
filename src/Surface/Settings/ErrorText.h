#pragma once

#include <QString>

// An error text as a settings pane may show it: web addresses keep their
// scheme, host and path, but lose the query, the fragment and any user name
// or password, where keys and tokens travel. Words that look like a bearer
// token or a key assignment ("token=...", "Bearer ...") are masked too.
namespace ErrorText {

QString forDisplay(const QString& error);

} // namespace ErrorText
