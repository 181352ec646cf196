#ifndef SCLPANEL_RCBDIALOG_H
#define SCLPANEL_RCBDIALOG_H

#include "reportcontrol.h"
#include "sclpanel_global.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

namespace sclpanel {

// Edits one report control block. The three number fields show their state in their border; OK refuses
// one that is not acceptable, and a name another dataset's block already has.
class SCLPANEL_EXPORT RcbDialog : public QDialog
{
    Q_OBJECT

public:
    RcbDialog();
    ~RcbDialog() override;

    void setUsedNames(const QStringList &names) { usedNames = names; }
    void setReportControl(const ReportControl &rc);
    ReportControl reportControl() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void okClicked();
    static bool isAcceptable(const QLineEdit *edit);
    static void updateBorder(QLineEdit *edit);

    QLineEdit nameEdit;
    QLineEdit rptIdEdit;
    QCheckBox bufferedBox;
    QLineEdit bufTimeEdit;
    QSpinBox maxClientsBox;
    QLineEdit confRevEdit;
    QLineEdit intgPdEdit;
    QCheckBox dchgBox;
    QCheckBox dupdBox;
    QCheckBox periodBox;
    QCheckBox qchgBox;
    QStringList usedNames;
    QPushButton okButton;
    QPushButton cancelButton;
    QLabel triggerLabel;
    QLabel nameLabel;
    QLabel rptIdLabel;
    QLabel bufferedLabel;
    QLabel bufTimeLabel;
    QLabel maxClientsLabel;
    QLabel confRevLabel;
    QLabel intgPdLabel;
};

} // namespace sclpanel

#endif // SCLPANEL_RCBDIALOG_H
