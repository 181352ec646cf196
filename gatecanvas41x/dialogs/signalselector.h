#ifndef GC_SIGNALSELECTOR_H
#define GC_SIGNALSELECTOR_H

#include "gatecanvas_global.h"

#include <QDialog>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace GC_NAMESPACE {

class SignalSortFilterModel;

// The dialog in which the user picks a signal for an input, output or analog input element,
// searching the signals' texts. OK emits the chosen name.
class SignalSelector : public QDialog
{
    Q_OBJECT
public:
    static constexpr int nameRole = Qt::UserRole + 1;

    explicit SignalSelector(int kind, QWidget *parent = nullptr);
    ~SignalSelector() override;

    QListView *list() { return &listView; }
    QLineEdit *filterEdit() const { return searchEdit; }
#if !defined(GATECANVAS_TABBED)
    QCheckBox *showAllBox() const
    {
        return showAllCheck;
    }
#endif
    QPushButton *okButtonWidget() const
    {
        return okButton;
    }
    QPushButton *cancelButtonWidget() const
    {
        return cancelButton;
    }

signals:
    // A signal was chosen and the dialog accepted: its name.
    void signalChosen(QString signalname);

public slots:
    void okPressed();
    void cancelPressed();
    void filterTextChanged(QString text);
#if !defined(GATECANVAS_TABBED)
    void showAllSignals(bool show);
#endif

protected:
    void changeEvent(QEvent *event) override;

private:
    void fillModel();
    void retranslate();

    QListView listView;
    QStandardItemModel model;
#if defined(GATECANVAS_TABBED)
    QSortFilterProxyModel proxy;
#else
    SignalSortFilterModel *proxy = nullptr;
#endif
    int kind = 0;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
#if !defined(GATECANVAS_TABBED)
    QCheckBox *showAllCheck = nullptr;
#endif
    QLineEdit *searchEdit = nullptr;
};

} // namespace GC_NAMESPACE

#endif // GC_SIGNALSELECTOR_H
