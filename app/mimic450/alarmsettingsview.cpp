#include "alarmsettingsview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>

namespace {
const int maximumAlarms = 128;
const int shortestBlink = 500;
const int offeredPages = 4;
const int offeredColours = 6;
// The item data of an entry that holds a value the panel does not offer.
const int keptAlarmValueRole = Qt::UserRole + 1;

// Drops the entries after the first `offered` (those of a record given earlier).
void dropKeptEntries(QComboBox *box, int offered)
{
    while (box->count() > offered)
        box->removeItem(box->count() - 1);
}

QIcon swatch(quint32 argb)
{
    QPixmap pixmap(16, 16);
    // Opaque: a value without a top byte still shows its colour.
    pixmap.fill(QColor::fromRgb(QRgb(argb) | 0xFF000000u));
    return QIcon(pixmap);
}
} // namespace

AlarmSettingsView::AlarmSettingsView(QWidget *parent)
    : QWidget(parent)
{
    m_colors
        = {{0, 0x00FFFFFFu}, {1, 0x00CC001Cu}, {2, 0xFFFFF532u}, {3, 0x00FF7700u}, {4, 0xFF0094FFu}, {5, 0xFF32C832u}};

    m_pages = new QComboBox(this);
    for (int n = 1; n <= offeredPages; ++n)
        m_pages->addItem(QString::number(n));
    m_warning = new QLabel(tr("Too many alarms. Max 128 alarms."), this);
    m_warning->setStyleSheet(QStringLiteral("QLabel{color: #c83232;}"));
    m_warning->hide();
    m_columns = new QSpinBox(this);
    m_columns->setRange(1, 8);
    m_columns->setValue(8);
    m_rows = new QSpinBox(this);
    m_rows->setRange(1, 16);
    m_rows->setValue(8);
    m_inactiveColor = colourBox(0);
    m_activeColor = colourBox(1);
    m_activeClearedColor = colourBox(3);
    m_inactiveUnclearedColor = colourBox(2);
    m_activeMode = modeBox();
    m_activeClearedMode = modeBox();
    m_inactiveUnclearedMode = modeBox();
    m_blink = new QLineEdit(QStringLiteral("2000"), this);
    m_zoom = new QComboBox(this);
    m_zoom->addItems({tr("Disabled"), tr("Enabled")});

    auto *grid = new QGridLayout(this);
    const auto row = [this, grid](int r, const QString &label, QWidget *control) {
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addWidget(control, r, 1);
    };
    row(0, tr("Pages:"), m_pages);
    row(1, tr("Columns:"), m_columns);
    row(2, tr("Rows:"), m_rows);
    grid->addWidget(m_warning, 3, 0, 1, 2);
    row(4, tr("Inactive color:"), m_inactiveColor);
    row(5, tr("Active color:"), m_activeColor);
    row(6, tr("Active cleared color:"), m_activeClearedColor);
    row(7, tr("Inactive uncleared color:"), m_inactiveUnclearedColor);
    row(8, tr("Active mode:"), m_activeMode);
    row(9, tr("Active cleared mode:"), m_activeClearedMode);
    row(10, tr("Inactive uncleared mode:"), m_inactiveUnclearedMode);
    row(11, tr("Blinking frequency (ms):"), m_blink);
    row(12, tr("Zoom popup (recommended for over 64 alarms):"), m_zoom);

    connect(m_pages, qOverload<int>(&QComboBox::currentIndexChanged), this, &AlarmSettingsView::checkAlarmCount);
    connect(m_columns, qOverload<int>(&QSpinBox::valueChanged), this, &AlarmSettingsView::checkAlarmCount);
    connect(m_rows, qOverload<int>(&QSpinBox::valueChanged), this, &AlarmSettingsView::checkAlarmCount);
}

QComboBox *AlarmSettingsView::colourBox(int initial)
{
    auto *box = new QComboBox(this);
    box->addItems({tr("White"), tr("Red"), tr("Yellow"), tr("Orange"), tr("Blue"), tr("Green")});
    box->setCurrentIndex(initial);
    box->setProperty("initialIndex", initial);
    return box;
}

QComboBox *AlarmSettingsView::modeBox()
{
    auto *box = new QComboBox(this);
    box->addItems({tr("Solid"), tr("Blinking")});
    return box;
}

QComboBox *AlarmSettingsView::colorSelector(int k) const
{
    const QComboBox *boxes[] = {m_inactiveColor, m_activeColor, m_activeClearedColor, m_inactiveUnclearedColor};
    return k >= 0 && k < 4 ? const_cast<QComboBox *>(boxes[k]) : nullptr;
}

QString AlarmSettingsView::keptColourText(quint32 value)
{
    // As 0xAARRGGBB: the top byte is part of the value the relay gets.
    return tr("%1 (not offered by the relay)").arg(QStringLiteral("#%1").arg(value, 8, 16, QLatin1Char('0')).toUpper());
}

int AlarmSettingsView::pagesValue() const
{
    const QVariant kept = m_pages->currentData(keptAlarmValueRole);
    return kept.isValid() ? kept.toInt() : m_pages->currentIndex() + 1;
}

void AlarmSettingsView::checkAlarmCount()
{
    const int alarms = pagesValue() * m_rows->value() * m_columns->value();
    m_warning->setVisible(alarms > maximumAlarms);
}

quint32 AlarmSettingsView::colourOf(const QComboBox *box) const
{
    const QVariant kept = box->currentData(keptAlarmValueRole);
    return kept.isValid() ? kept.toUInt() : m_colors.value(box->currentIndex(), 0);
}

CarouselAlarmSettings AlarmSettingsView::settings() const
{
    CarouselAlarmSettings s;
    s.columns = m_columns->value();
    s.rows = m_rows->value();
    s.colorInactive = colourOf(m_inactiveColor);
    s.colorActive = colourOf(m_activeColor);
    s.colorActiveCleared = colourOf(m_activeClearedColor);
    s.colorInactiveUncleared = colourOf(m_inactiveUnclearedColor);
    s.activeMode = m_activeMode->currentIndex() != 0;
    s.activeClearedMode = m_activeClearedMode->currentIndex() != 0;
    s.inactiveUnclearedMode = m_inactiveUnclearedMode->currentIndex() != 0;
    s.zoomPopupEnabled = m_zoom->currentIndex() != 0;
    s.blinkTime = qMax(m_blink->text().toInt(), shortestBlink);
    s.pages = pagesValue();
    if (m_hasGiven) {
        // What the inputs could show only clamped stays as given until the user changes it.
        if (s.columns == m_shown.columns)
            s.columns = m_given.columns;
        if (s.rows == m_shown.rows)
            s.rows = m_given.rows;
        if (m_blink->text() == QString::number(m_given.blinkTime))
            s.blinkTime = m_given.blinkTime;
    }
    return s;
}

void AlarmSettingsView::showColour(QComboBox *box, quint32 value)
{
    dropKeptEntries(box, offeredColours);
    for (auto it = m_colors.cbegin(); it != m_colors.cend(); ++it) {
        if (it.value() == value) {
            box->setCurrentIndex(it.key());
            return;
        }
    }
    // A colour the table lacks (the record's defaults among them) is listed under its value and kept.
    box->addItem(swatch(value), keptColourText(value));
    box->setItemData(box->count() - 1, value, keptAlarmValueRole);
    box->setItemData(box->count() - 1, keptColourText(value), Qt::ToolTipRole);
    box->setCurrentIndex(box->count() - 1);
}

void AlarmSettingsView::setSettings(const CarouselAlarmSettings &s)
{
    m_columns->setValue(s.columns);
    m_rows->setValue(s.rows);
    showColour(m_inactiveColor, s.colorInactive);
    showColour(m_activeColor, s.colorActive);
    showColour(m_activeClearedColor, s.colorActiveCleared);
    showColour(m_inactiveUnclearedColor, s.colorInactiveUncleared);
    m_activeMode->setCurrentIndex(s.activeMode ? 1 : 0);
    m_activeClearedMode->setCurrentIndex(s.activeClearedMode ? 1 : 0);
    m_inactiveUnclearedMode->setCurrentIndex(s.inactiveUnclearedMode ? 1 : 0);
    m_zoom->setCurrentIndex(s.zoomPopupEnabled ? 1 : 0);
    m_blink->setText(QString::number(s.blinkTime));
    // A file from elsewhere may name more pages than the relay shows: listed under its number and kept.
    dropKeptEntries(m_pages, offeredPages);
    if (s.pages >= 1 && s.pages <= offeredPages) {
        m_pages->setCurrentIndex(s.pages - 1);
    } else {
        m_pages->addItem(tr("%1 (not offered by the relay)").arg(s.pages));
        m_pages->setItemData(m_pages->count() - 1, s.pages, keptAlarmValueRole);
        m_pages->setCurrentIndex(m_pages->count() - 1);
    }
    m_hasGiven = false;
    m_shown = settings();
    m_given = s;
    m_hasGiven = true;
}
