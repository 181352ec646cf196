/*
 * Lets the user mark a span of samples with two sliders and name a file, then hands the path and
 * both times over through saveRequested. The list of times has to be filled before the dialog is
 * shown, because showEvent takes the slider ranges from it and starts each run with an empty path
 * and the full span. Dragging a slider stores its index, which the save later reads, and moves the
 * marker by signal.
 */
#include "savedialog.h"
#include "ui_savedialog.h"

#include "comtradewriter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

SaveDialog::SaveDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SaveDialog)
{
    ui->setupUi(this);
    ui->label_FileExists->hide();
}

SaveDialog::~SaveDialog()
{
    delete ui;
}

double SaveDialog::startTime() const
{
    // value() gives 0 when there are no samples.
    return times.value(startIndex);
}

double SaveDialog::endTime() const
{
    return times.value(endIndex);
}

void SaveDialog::showEvent(QShowEvent *event)
{
    filePath.clear();
    ui->lineEdit_FilePath->clear();
    // Called directly because clearing a field that is already empty sends no textChanged.
    checkExisting();
    const int n = times.size();
    // Slider positions are indexes into times: 1000 samples give 0 to 999, and an empty list gives
    // 0 to 0.
    for (QSlider *s : {ui->horizontalSlider_StartPoint, ui->horizontalSlider_EndPoint})
        s->setRange(0, qMax(0, n - 1));
    ui->horizontalSlider_StartPoint->setValue(0);
    ui->horizontalSlider_EndPoint->setValue(qMax(0, n - 1));
    // setValue does not send sliderMoved, so the indexes, fields and markers are set by hand here.
    startIndex = 0;
    endIndex = qMax(0, n - 1);
    if (n > 0) {
        ui->lineEdit_Start->setText(QString::number(times.first(), 'f', 0));
        ui->lineEdit_End->setText(QString::number(times.last(), 'f', 0));
        emit setStartPoint(times.first());
        emit setEndPoint(times.last());
    }
    QDialog::showEvent(event);
}

void SaveDialog::on_horizontalSlider_StartPoint_sliderMoved(int position)
{
    if (position < 0 || position >= times.size())
        return;
    startIndex = position;
    // Only the text is rounded: a sample at 12.6 ms shows as 13, while the signal and the save
    // carry 12.6.
    ui->lineEdit_Start->setText(QString::number(times.at(position), 'f', 0));
    emit setStartPoint(times.at(position));
}

void SaveDialog::on_horizontalSlider_EndPoint_sliderMoved(int position)
{
    if (position < 0 || position >= times.size())
        return;
    endIndex = position;
    ui->lineEdit_End->setText(QString::number(times.at(position), 'f', 0));
    emit setEndPoint(times.at(position));
}

void SaveDialog::on_lineEdit_FilePath_textChanged(const QString &text)
{
    filePath = text;
    checkExisting();
}

// The note shows when the pair the writer would write (or the name as entered) exists.
void SaveDialog::checkExisting()
{
    // A folder exists too, so a path that names one is kept from raising the note.
    ui->label_FileExists->setVisible(!QFileInfo(filePath).isDir() && pairExists());
}

bool SaveDialog::pairExists() const
{
    if (filePath.isEmpty())
        return false;
    const ComtradeWriter::FileNames names = ComtradeWriter::fileNames(filePath);
    return QFileInfo::exists(filePath) || QFileInfo::exists(names.cfg) || QFileInfo::exists(names.dat);
}

void SaveDialog::on_toolButton_Browse_clicked()
{
    filePath = QFileDialog::getSaveFileName(this, QStringLiteral("Save recording"), recordsFolder);
    ui->lineEdit_FilePath->setText(filePath);
    checkExisting();
}

void SaveDialog::refuse(const QString &text)
{
    QMessageBox::warning(this, tr("Save file"), text);
}

void SaveDialog::on_pushButton_Save_clicked()
{
    if (filePath.trimmed().isEmpty()) {
        refuse(tr("Enter the name of the file to save the span to."));
        return;
    }
    // The empty list is tested first, as at() needs an entry. Both sliders on the same sample
    // pass, since only a later start is refused.
    if (times.isEmpty() || times.at(startIndex) > times.at(endIndex)) {
        refuse(tr("The start point lies after the end point. Move the sliders so that the start comes first."));
        return;
    }
    // Either file of the pair is replaced by the save: ask before replacing one.
    if (pairExists()) {
        QMessageBox question(QMessageBox::Question, tr("Save file"),
            tr("File already exists. Are you sure you want to overwrite it?"), QMessageBox::NoButton);
        if (parentWidget())
            question.setStyleSheet(parentWidget()->window()->styleSheet());
        QPushButton *proceed = question.addButton(tr("Continue"), QMessageBox::AcceptRole);
        question.addButton(tr("Cancel"), QMessageBox::RejectRole);
        question.exec();
        // Anything but Continue, closing the box included, returns to the dialog with path and
        // span unchanged.
        if (question.clickedButton() != proceed)
            return;
    }
    // With a direct connection the receiver has finished before the markers are cleared and the
    // dialog closes.
    emit saveRequested(filePath, times.at(startIndex), times.at(endIndex));
    emit clearPoints();
    close();
}

void SaveDialog::on_pushButton_Cancel_clicked()
{
    emit clearPoints();
    close();
}
