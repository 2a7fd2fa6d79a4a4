#include "Features/Onboarding/OnboardingView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OnboardingView::OnboardingView(bool tourOnly, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m_tourOnly(tourOnly)
    , m_onDone(std::move(onDone))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 48, 32, 32);
    auto* heading = new QLabel(tourOnly ? tr("What's new in Kivo") : tr("Welcome to Kivo"), this);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);
    layout->addStretch(1);
    auto* done = new QPushButton(tourOnly ? tr("Done") : tr("Get started"), this);
    done->setObjectName(QStringLiteral("onboardingDone"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone();
    });
    layout->addWidget(done, 0, Qt::AlignRight);
}
