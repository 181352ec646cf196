#ifndef GC_COMPONENTSELECTOR_H
#define GC_COMPONENTSELECTOR_H

#include "gatecanvas_global.h"

#include "data/gate.h"

#include <QDialog>
#include <QListView>
#include <QStandardItemModel>

class QPushButton;

namespace GC_NAMESPACE {

// The gate palette: the kinds of element a diagram can be given, each with its symbol. The scene
// keeps one and shows it on a double-click on empty space; OK emits the kind.
class ComponentSelector : public QDialog
{
    Q_OBJECT
public:
    static constexpr int gateTypeRole = Qt::UserRole + 1;

    explicit ComponentSelector(QWidget *parent = nullptr);
    ~ComponentSelector() override;

    QListView *list() { return &listView; }
    QPushButton *okButtonWidget() const { return okButton; }
    QPushButton *cancelButtonWidget() const { return cancelButton; }

signals:
    // Written with its namespace, so that the signal's parameter type is found by the name it
    // is registered under.
    void addGate(GC_NAMESPACE::Gate::GateType gate);

public slots:
    void okPressed();
    void cancelPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QListView listView;
    QStandardItemModel model;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

} // namespace GC_NAMESPACE

#endif // GC_COMPONENTSELECTOR_H
