#ifndef SCLPANEL_GCBDIALOG_H
#define SCLPANEL_GCBDIALOG_H

#include "gsecontrol.h"
#include "sclpanel_global.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace sclpanel {

// Edits one GOOSE control block with its communication address. The validated fields show their
// state in their border; OK refuses a red field or a name another dataset's block already has.
class SCLPANEL_EXPORT GcbDialog : public QDialog
{
    Q_OBJECT

public:
    GcbDialog();
    ~GcbDialog() override;

    void setGseControl(const GseControl &gseControl);
    void setUsedNames(const QStringList &names) { usedNames = names; }
    GseControl gseControl() const;

    static bool isAcceptable(QLineEdit *edit);
    static void updateBorder(QLineEdit *edit);

protected:
    void changeEvent(QEvent *event) override;

private:
    void setupValidators();
    void buildLayout();
    void retranslate();
    void okClicked();

    QLineEdit nameEdit;
    QLineEdit confRevEdit;
    QLineEdit goIdEdit;
    QLineEdit appIdEdit;
    QLineEdit vlanPriorityEdit;
    QLineEdit vlanIdEdit;
    QLineEdit macEdit;
    QLineEdit minTimeEdit;
    QLineEdit maxTimeEdit;
    QLabel gseLabel;
    QLabel appIdLabel;
    QLabel vlanPriorityLabel;
    QLabel vlanIdLabel;
    QLabel macLabel;
    QLabel minTimeLabel;
    QLabel maxTimeLabel;
    QLabel gseControlLabel;
    QLabel nameLabel;
    QLabel goIdLabel;
    QLabel confRevLabel;
    QStringList usedNames;
    QString keptLdInst;
    QVector<GseControl::IedName> keptIedNames;
    QLabel noteLabel;
    QPushButton okButton;
    QPushButton cancelButton;
};

} // namespace sclpanel

#endif // SCLPANEL_GCBDIALOG_H
