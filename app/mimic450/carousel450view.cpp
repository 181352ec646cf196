#include "carousel450view.h"

#include "alarmsettingsview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const int measurementRows = 16;
// The item data of an entry that holds a name the relay does not offer.
const int keptViewNameRole = Qt::UserRole + 1;
} // namespace

Carousel450View::Carousel450View(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop);
    auto *top = new QHBoxLayout;
    top->setAlignment(Qt::AlignRight);
    auto *close = new QToolButton(this);
    close->setIcon(QIcon(QStringLiteral(":/images/close_button.png")));
    close->setToolTip(tr("Remove view"));
    connect(close, &QToolButton::clicked, this, &Carousel450View::removePressed);
    top->addWidget(close);
    layout->addLayout(top);

    m_type = new QComboBox(this);
    m_type->addItems(carouselViewTypeTexts());
    layout->addWidget(m_type);
    connect(m_type, qOverload<int>(&QComboBox::currentIndexChanged), this, &Carousel450View::viewChanged);

    // The 16 rows scroll inside the view: the page is of a fixed height, which they exceed.
    m_gridArea = new QScrollArea(this);
    m_gridArea->setWidgetResizable(true);
    m_gridArea->setFrameShape(QFrame::NoFrame);
    m_gridArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid = new QWidget(m_gridArea);
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    const QStringList texts = carouselMeasurementTexts();
    for (int i = 0; i < measurementRows; ++i) {
        auto *caption = new QLineEdit(m_grid);
        auto *selector = new QComboBox(m_grid);
        selector->addItems(texts);
        // A kept entry's whole text, which the narrow selector cuts off.
        connect(selector, qOverload<int>(&QComboBox::currentIndexChanged), selector,
            [selector] { selector->setToolTip(selector->currentData(Qt::ToolTipRole).toString()); });
        grid->addWidget(caption, i, 0);
        grid->addWidget(selector, i, 1);
        m_captions << caption;
        m_selectors << selector;
    }
    m_gridArea->setWidget(m_grid);
    // The rows on the view's own background, as the other panels are.
    m_grid->setAutoFillBackground(false);
    m_gridArea->viewport()->setAutoFillBackground(false);
    m_gridArea->hide();
    layout->addWidget(m_gridArea, 1);

    m_alarms = new AlarmSettingsView(this);
    m_alarms->hide();
    layout->addWidget(m_alarms);
    // The panel of the type selected from the start: a new view of the first type shows it at once.
    viewChanged();
}

QString Carousel450View::keptText(const QString &name)
{
    return tr("%1 (not offered by the relay)").arg(name);
}

bool Carousel450View::keptTypeSelected() const
{
    return m_type->currentData(keptViewNameRole).isValid();
}

int Carousel450View::typeIndex() const
{
    return keptTypeSelected() ? -1 : m_type->currentIndex();
}

void Carousel450View::setUnknownTypeName(const QString &name)
{
    m_unknownTypeName = name;
    const QSignalBlocker blocker(m_type);
    for (int i = m_type->count() - 1; i >= 0; --i) {
        if (m_type->itemData(i, keptViewNameRole).isValid())
            m_type->removeItem(i);
    }
    if (!name.isEmpty()) {
        m_type->addItem(keptText(name));
        m_type->setItemData(m_type->count() - 1, name, keptViewNameRole);
        m_type->setItemData(m_type->count() - 1, keptText(name), Qt::ToolTipRole);
        m_type->setCurrentIndex(m_type->count() - 1);
    }
    viewChanged();
}

void Carousel450View::setTypeIndex(int index)
{
    const QSignalBlocker blocker(m_type);
    m_type->setCurrentIndex(index);
    // Also when the index stays, so that the panels always match the type.
    viewChanged();
}

void Carousel450View::removePressed()
{
    emit removeRequest(this);
}

void Carousel450View::viewChanged()
{
    QString name;
    if (keptTypeSelected()) {
        // The type kept from the file: its panel by its name, and the name stays.
        name = m_unknownTypeName;
    } else {
        const int index = m_type->currentIndex() < 0 ? -1 : carouselViewTypeTexts().indexOf(m_type->currentText());
        // No type selected: no panel, and the name read from the file stays.
        if (index < 0) {
            m_gridArea->hide();
            m_alarms->hide();
            return;
        }
        name = carouselViewTypes().value(index);
    }
    m_gridArea->setVisible(name == QLatin1String("Measurements"));
    m_alarms->setVisible(name == QLatin1String("Alarms"));
}

QStringList Carousel450View::measurementNames() const
{
    const QStringList names = carouselMeasurementNames();
    QStringList result;
    for (const QComboBox *selector : m_selectors) {
        const QVariant kept = selector->currentData(keptViewNameRole);
        result << (kept.isValid() ? kept.toString() : names.value(selector->currentIndex()));
    }
    return result;
}

QString Carousel450View::keptMeasurement(int row) const
{
    const QComboBox *selector = m_selectors.value(row);
    return selector ? selector->currentData(keptViewNameRole).toString() : QString();
}

QStringList Carousel450View::measurementTexts() const
{
    QStringList result;
    for (const QLineEdit *caption : m_captions)
        result << caption->text();
    return result;
}

void Carousel450View::setMeasurementNames(const QStringList &names)
{
    const QStringList offered = carouselMeasurementNames();
    for (int i = 0; i < measurementRows && i < names.size(); ++i) {
        QComboBox *selector = m_selectors.at(i);
        const QSignalBlocker blocker(selector);
        while (selector->count() > offered.size())
            selector->removeItem(selector->count() - 1);
        const QString &name = names.at(i);
        const int index = offered.indexOf(name);
        if (index >= 0) {
            selector->setCurrentIndex(index);
        } else if (name.isEmpty()) {
            // A row saved without a selection stays without one.
            selector->setCurrentIndex(-1);
        } else {
            // A measurement the relay lacks is listed under its name and kept.
            // The selectors are narrow: the whole text also as the entry's tool tip.
            selector->addItem(keptText(name));
            selector->setItemData(selector->count() - 1, name, keptViewNameRole);
            selector->setItemData(selector->count() - 1, keptText(name), Qt::ToolTipRole);
            selector->setCurrentIndex(selector->count() - 1);
        }
        selector->setToolTip(selector->currentData(Qt::ToolTipRole).toString());
    }
}

void Carousel450View::setMeasurementTexts(const QStringList &texts)
{
    for (int i = 0; i < measurementRows && i < texts.size(); ++i)
        m_captions.at(i)->setText(texts.at(i));
}

CarouselAlarmSettings Carousel450View::alarmSettings() const
{
    return m_alarms->settings();
}

void Carousel450View::setAlarmSettings(const CarouselAlarmSettings &settings)
{
    m_alarms->setSettings(settings);
}
