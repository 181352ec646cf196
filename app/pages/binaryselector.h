#ifndef BINARYSELECTOR_H
#define BINARYSELECTOR_H

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
namespace Ui {
class BinarySelector;
}

// The dialog in which a bit field is edited: one check box per bit, labelled with the bit's
// text, three to a row, with a button that selects or clears them all. In read-only mode it only
// shows the bits and offers Close.
class BinarySelector : public QDialog
{
    Q_OBJECT

public:
    // A value has 32 bits: texts beyond the 32nd get no box.
    static constexpr int MaxBits = 32;

    explicit BinarySelector(QWidget *parent = nullptr);
    ~BinarySelector() override;

    void setBitTexts(const QStringList &texts);
    // Binary digits, most significant first: box i follows the (i+1)-th digit from the right.
    void setBits(const QString &digits);
    void setReadOnlyMode();

    // The value chosen when the dialog was last accepted, in decimal.
    QString resultText;
    QList<QCheckBox *> checkBoxes;
    bool readOnlyMode = false;

    Ui::BinarySelector *form() const { return ui; }

public slots:
    void on_buttonBox_accepted();
    void on_pushButtonSelect_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::BinarySelector *ui;
};

#endif // BINARYSELECTOR_H
