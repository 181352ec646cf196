#include "objectmenu.h"
#include "ui_objectmenu.h"

#include "objects.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QResizeEvent>

ObjectMenu::ObjectMenu(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ObjectMenu)
{
    ui->setupUi(this);
    m_objects = new Objects(this);
    m_scene = new QGraphicsScene(this);
    const int width = ui->graphicsView->width();
    m_scene->setSceneRect(0, 0, width, ui->graphicsView->height());
    ui->graphicsView->setScene(m_scene);
    m_cellWidth = width;
    m_cellHeight = width;
    updateInputs(0);
}

ObjectMenu::~ObjectMenu()
{
    delete ui;
}

void ObjectMenu::setMainWindow(MimicHost *host)
{
    m_host = host;
    m_objects->setMainWindow(host);
    m_hostSet = true;
}

void ObjectMenu::setMeasurementList(const QStringList &names)
{
    for (QComboBox *box : {ui->comboBox_Meas1, ui->comboBox_Meas2}) {
        box->clear();
        box->addItems(names);
        box->setCurrentIndex(0);
    }
}

void ObjectMenu::setType(int code)
{
    m_type = code;
    ui->comboBox->setCurrentIndex(code);
}

void ObjectMenu::setTextData0(const QString &text)
{
    ui->lineEdit_textData0->setText(text);
}

QString ObjectMenu::textData0() const
{
    return ui->lineEdit_textData0->text();
}

void ObjectMenu::setTextData1(const QString &text)
{
    ui->lineEdit_textData1->setText(text);
}

QString ObjectMenu::textData1() const
{
    return ui->lineEdit_textData1->text();
}

void ObjectMenu::setMeasurement1(const QString &text, int index)
{
    ui->lineEdit_Meas1->setText(text);
    ui->comboBox_Meas1->setCurrentIndex(index);
}

void ObjectMenu::measurement1(QString &text, int &index) const
{
    text = ui->lineEdit_Meas1->text();
    index = ui->comboBox_Meas1->currentIndex();
}

void ObjectMenu::setMeasurement2(const QString &text, int index)
{
    ui->lineEdit_Meas2->setText(text);
    ui->comboBox_Meas2->setCurrentIndex(index);
}

void ObjectMenu::measurement2(QString &text, int &index) const
{
    text = ui->lineEdit_Meas2->text();
    index = ui->comboBox_Meas2->currentIndex();
}

void ObjectMenu::setCinType(int cinType)
{
    ui->comboBox_CIN_Type->setCurrentIndex(cinType);
}

int ObjectMenu::cinType() const
{
    return ui->comboBox_CIN_Type->currentIndex();
}

void ObjectMenu::setAnsiSymbols(bool ansi)
{
    m_ansi = ansi;
}

void ObjectMenu::updateInputs(int code)
{
    const bool indicator = code >= 39 && code <= 43;
    const bool text = code == 38;
    const bool cin = code >= 25 && code <= 29;
    ui->lineEdit_textData0->setVisible(indicator || text);
    ui->lineEdit_textData1->setVisible(indicator);
    ui->label_On->setVisible(indicator);
    ui->label_Off->setVisible(indicator);
    ui->label_CIN_Type->setVisible(cin);
    ui->comboBox_CIN_Type->setVisible(cin);
    ui->frame_MeasData->setVisible(code == 47);
}

void ObjectMenu::paintPreview(int code, int cinType)
{
    m_previewCode = code;
    const QString sample = QStringLiteral("Text");
    const QPixmap pixmap = m_objects->draw(code, m_ansi, 0, 0, sample, sample, cinType, 0, 0);
    m_scene->clear();
    m_scene->addPixmap(pixmap);
}

void ObjectMenu::on_buttonBox_accepted()
{
    m_type = ui->comboBox->currentIndex();
}

void ObjectMenu::on_comboBox_currentIndexChanged(int index)
{
    updateInputs(index);
    paintPreview(index, ui->comboBox_CIN_Type->currentIndex());
}

void ObjectMenu::on_comboBox_highlighted(int index)
{
    updateInputs(index);
    paintPreview(index, ui->comboBox_CIN_Type->currentIndex());
}

void ObjectMenu::on_comboBox_CIN_Type_currentIndexChanged(int index)
{
    paintPreview(ui->comboBox->currentIndex(), index);
}

void ObjectMenu::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int width = ui->graphicsView->width();
    // Square cells, whatever the view's height.
    m_cellWidth = width;
    m_cellHeight = width;
    if (m_hostSet) {
        m_objects->setCellSize(width / 2, width / 2, m_ansi);
        // The preview follows the new size; before the first resize the painter had none.
        paintPreview(m_previewCode, ui->comboBox_CIN_Type->currentIndex());
    }
    m_scene->setSceneRect(0, 0, width / 2, width / 2);
}

void ObjectMenu::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
