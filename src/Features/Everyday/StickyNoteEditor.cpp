#include "Features/Everyday/StickyNoteEditor.h"

#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/StickyNoteControls.h"
#include "Render/Fonts.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

StickyNoteEditor::StickyNoteEditor(
    EverydaySettings& settings, PreferencesStore& prefs, std::function<void(const QString&)> track, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_prefs(prefs)
    , m_track(std::move(track))
{
}

StickyNoteEditor::~StickyNoteEditor()
{
    delete m_window;
}

void StickyNoteEditor::show()
{
    if (m_prefs.placement(WidgetKind::stickyNote) == WidgetPlacement::off)
        m_prefs.set(WidgetKind::stickyNote, WidgetPlacement::always);
    if (!m_window)
        m_window = build();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        m_window->move(visible.center().x() - kWidth / 2, visible.top() + 60);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (m_track)
        m_track(QStringLiteral("sticky_note_editor_opened"));
}

QWidget* StickyNoteEditor::build()
{
    auto* window = new QWidget(nullptr,
        Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint
            | Qt::CustomizeWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(tr("Sticky note"));
    window->setFixedSize(kWidth, kHeight);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(tr("Sticky note"), window);
    title->setFont(Fonts::font(13, QFont::DemiBold, Fonts::Design::rounded));
    header->addWidget(title);
    header->addStretch();
    header->addWidget(
        new StickyNoteControls::Counter(m_settings, Fonts::font(11, QFont::Normal, Fonts::Design::rounded), window));
    column->addLayout(header);

    auto* editor = new StickyNoteControls::NoteEditor(m_settings, window);
    editor->setFixedHeight(190);
    editor->setFrameShape(QFrame::NoFrame);
    const auto dress = [this, editor] {
        // The paper's colour behind black ink, for every paper.
        const StickyNote::Paper paper = StickyNote::paperFromStored(m_settings.value(EverydaySettings::stickyColor));
        const StickyNote::Hand hand = StickyNote::handFromStored(m_settings.value(EverydaySettings::stickyFont));
        QFont font = hand == StickyNote::Hand::clean ? Fonts::font(18, QFont::Normal, Fonts::Design::rounded)
                                                     : Fonts::font(19, QFont::Normal, Fonts::Design::handwritten);
        editor->setFont(font);
        const QColor fill = StickyNote::fill(paper);
        editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: rgba(0,0,0,199); "
                                             "border-radius: 4px; padding: 12px; }")
                                  .arg(fill.name()));
    };
    dress();
    connect(&m_settings, &EverydaySettings::changed, editor, [dress](const QString& key) {
        if (key == EverydaySettings::stickyColor.key || key == EverydaySettings::stickyFont.key)
            dress();
    });
    column->addWidget(editor);

    auto* choices = new QHBoxLayout;
    choices->addWidget(StickyNoteControls::paperRow(m_settings, 18, 8, window));
    choices->addStretch();
    choices->addWidget(StickyNoteControls::handPicker(m_settings, window));
    column->addLayout(choices);

    auto* bottom = new QHBoxLayout;
    auto* clear = new QPushButton(tr("Clear"), window);
    clear->setFlat(true);
    connect(clear, &QPushButton::clicked, window, [this] { m_settings.set(EverydaySettings::stickyText, QString()); });
    const auto showClear
        = [this, clear] { clear->setVisible(!m_settings.value(EverydaySettings::stickyText).isEmpty()); };
    showClear();
    connect(&m_settings, &EverydaySettings::changed, clear, [showClear](const QString& key) {
        if (key == EverydaySettings::stickyText.key)
            showClear();
    });
    bottom->addWidget(clear);
    bottom->addStretch();
    auto* done = new QPushButton(tr("Done"), window);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, window, &QWidget::close);
    bottom->addWidget(done);
    column->addLayout(bottom);

    auto* confirm = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), window);
    connect(confirm, &QShortcut::activated, window, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(escape, &QShortcut::activated, window, &QWidget::close);

    editor->setFocus();
    return window;
}
