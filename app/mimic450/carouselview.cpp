/*
 * Edits one carousel entry: a type selector and eight rows, each a measurement selector with a
 * caption. The type texts come with the constructor and the keys through setViewTypes, in the same
 * order, so one index serves both. The measurement items have to be filled in before
 * setMeasurements can select among them. A change of type updates the display and is passed on
 * through selectionChanged.
 */
#include "carouselview.h"

#include "ui_carouselview.h"

#include <QComboBox>
#include <QLineEdit>

CarouselView::CarouselView(QWidget *parent, const QStringList &typeTexts, const QString &selectedText)
    : QWidget(parent)
    , ui(new Ui::CarouselView)
{
    ui->setupUi(this);
    setStyleSheet(QStringLiteral("QComboBox{min-width: 150px;} QComboBox QAbstractItemView{min-width: 200px;}"));
    ui->comboBox_viewType->addItems(typeTexts);
    // A text that is not in the list gives -1, which becomes 0, the first type.
    ui->comboBox_viewType->setCurrentIndex(qMax(0, typeTexts.indexOf(selectedText)));
    setMaximumWidth(280);
    m_selectors = {ui->comboBox_1, ui->comboBox_2, ui->comboBox_3, ui->comboBox_4, ui->comboBox_5, ui->comboBox_6,
        ui->comboBox_7, ui->comboBox_8};
    m_texts = {ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3, ui->lineEdit_4, ui->lineEdit_5, ui->lineEdit_6,
        ui->lineEdit_7, ui->lineEdit_8};
    connect(ui->comboBox_viewType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &CarouselView::viewType_currentIndexChanged);
}

CarouselView::~CarouselView() = default;

void CarouselView::setViewTypes(const QStringList &keys)
{
    m_keys = keys;
    // The first selection was made before the signal was connected and the keys were known, so the
    // slot is called by hand to set the frame and the picture.
    viewType_currentIndexChanged(ui->comboBox_viewType->currentIndex());
}

void CarouselView::setMeasurementItems(const QStringList &items)
{
    for (QComboBox *selector : m_selectors)
        selector->addItems(items);
}

void CarouselView::setMeasurements(const QStringList &texts, const QList<int> &indices)
{
    for (int i = 0; i < texts.size() && i < indices.size() && i < m_selectors.size(); ++i) {
        m_selectors.at(i)->setCurrentIndex(indices.at(i));
        m_texts.at(i)->setText(texts.at(i));
    }
}

// Appends to the lists passed in, in pairs. Rows at index 0 or -1 count as unused: rows at 3, 0
// and 5 give 3 and 5, which fill the first two rows when read back.
void CarouselView::measurements(QStringList &texts, QList<int> &indices) const
{
    for (int i = 0; i < m_selectors.size(); ++i) {
        if (m_selectors.at(i)->currentIndex() > 0) {
            texts << m_texts.at(i)->text();
            indices << m_selectors.at(i)->currentIndex();
        }
    }
}

int CarouselView::viewType() const
{
    return ui->comboBox_viewType->currentIndex();
}

void CarouselView::viewType_currentIndexChanged(int index)
{
    const QString key = m_keys.value(index);
    ui->frame_measurements->setVisible(key == QLatin1String("Measurements"));
    static const QList<QPair<QString, QString>> pictures
        = {{QStringLiteral("Mimic"), QStringLiteral(":/images/mimicview.png")},
            {QStringLiteral("Leds"), QStringLiteral(":/images/ledsview.png")},
            {QStringLiteral("Clock"), QStringLiteral(":/images/timeview.png")},
            {QStringLiteral("Events"), QStringLiteral(":/images/eventsview.png")},
            {QStringLiteral("Favorites"), QStringLiteral(":/images/favoritesview.png")},
            {QStringLiteral("Alarms"), QStringLiteral(":/images/alarmview.png")}};
    if (key == QLatin1String("Measurements")) {
        ui->label_Image->clear();
    } else {
        for (const auto &picture : pictures) {
            if (picture.first == key)
                ui->label_Image->setPixmap(QPixmap(picture.second));
        }
    }
    emit selectionChanged();
}

void CarouselView::on_toolButton_delete_clicked()
{
    // This just asks for the removal; the receiver takes the view out and deletes it.
    emit removeView(this);
}
