#pragma once

#include <QString>
#include <QtGlobal>

// The fixture folder of these tests in the source tree.
inline QString monitorFixture(const QString& relative)
{
    return qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/monitors/") + relative;
}
