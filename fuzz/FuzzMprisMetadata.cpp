// What a media player publishes over MPRIS: any property values, of any
// type, nested in any way, as another program on the session bus may send
// them; the mapping into what the widgets show keeps every text and address
// within its bounds.
#include "Platform/Linux/MprisPlayerLink.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

const char* const kKeys[] = {"PlaybackStatus", "Metadata", "Identity", "DesktopEntry", "mpris:trackid", "xesam:title",
    "xesam:artist", "xesam:album", "xesam:url", "mpris:artUrl", "mpris:length"};

QString text(FuzzedDataProvider& input)
{
    // Bytes as they come (not always UTF-8), or a long run of one letter.
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        return QString(input.ConsumeIntegralInRange(0, 1 << 15), QChar(input.ConsumeIntegral<char16_t>()));
    return QString::fromUtf8(QByteArray::fromStdString(input.ConsumeRandomLengthString(256)));
}

QVariant value(FuzzedDataProvider& input, int depth);

QVariantMap map(FuzzedDataProvider& input, int depth)
{
    QVariantMap entries;
    const int count = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        const QString key = input.ConsumeBool() ? QString::fromLatin1(input.PickValueInArray(kKeys)) : text(input);
        entries.insert(key, value(input, depth + 1));
    }
    return entries;
}

QVariant value(FuzzedDataProvider& input, int depth)
{
    switch (input.ConsumeIntegralInRange(0, depth > 4 ? 4 : 8)) {
    case 0:
        return text(input);
    case 1: {
        QStringList list;
        const int count = input.ConsumeIntegralInRange(0, input.ConsumeBool() ? 2000 : 8);
        const QString one = text(input);
        for (int i = 0; i < count; ++i)
            list.append(input.ConsumeBool() ? one : text(input));
        return list;
    }
    case 2:
        return input.ConsumeIntegral<qlonglong>();
    case 3:
        return input.ConsumeFloatingPoint<double>();
    case 4:
        return input.ConsumeBool();
    case 5:
        return QVariant::fromValue(QDBusObjectPath(text(input)));
    case 6:
        return QVariant::fromValue(QDBusVariant(value(input, depth + 1)));
    case 7:
        return map(input, depth);
    default:
        return QByteArray::fromStdString(input.ConsumeRandomLengthString(64));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Qt says what it thinks of a bad object path; a million times over,
    // that is all the run would print.
    static const QtMessageHandler quiet
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Q_UNUSED(quiet);
    FuzzedDataProvider input(data, size);
    MediaPlayerState state;
    while (input.remaining_bytes() > 0) {
        const QVariantMap properties = map(input, 0);
        MprisPlayerLink::applyProperties(state, properties);
        for (const QString* shown : {&state.title, &state.artist, &state.album, &state.identity, &state.desktopEntry}) {
            if (shown->size() > MediaPlayerState::maxTextLength)
                __builtin_trap();
        }
        for (const QString* address : {&state.trackId, &state.url, &state.artUrl}) {
            if (address->size() > MediaPlayerState::maxAddressLength)
                __builtin_trap();
        }
        if (state.length && !(*state.length > 0))
            __builtin_trap();
    }
    return 0;
}
