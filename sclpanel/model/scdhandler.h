#ifndef SCLPANEL_SCDHANDLER_H
#define SCLPANEL_SCDHANDLER_H

#include "goosesetting.h"

#include <QSharedPointer>
#include <QStringList>
#include <QWeakPointer>
#include <QWidget>

#include <functional>

namespace sclpanel {

class DomNode;

// Turns one IED of the relay's manufacturer in an SCD file into the relay's CID document, on the CID
// template of the IED's edition. Never shown itself; it parents the IED chooser. One handler serves
// one extraction.
class ScdHandler : public QWidget
{
    Q_OBJECT

public:
    // Picks one of the names (all of the manufacturer, in file order); an empty result cancels.
    using IedChooser = std::function<QString(const QStringList &names)>;

    explicit ScdHandler(QWidget *parent = nullptr);
    ~ScdHandler() override;

    void setManufacturer(const QString &manufacturer) { m_manufacturer = manufacturer; }
    void setEdition1Template(const QWeakPointer<DomNode> &root) { m_edition1Template = root; }
    void setEdition2Template(const QWeakPointer<DomNode> &root) { m_edition2Template = root; }
    // Replaces the chooser dialog, for callers that pick the IED themselves.
    void setIedChooser(const IedChooser &chooser) { m_chooser = chooser; }

    QSharedPointer<DomNode> extractIed(const QString &fileName, QString &error);

private:
    QStringList iedNamesOfManufacturer();
    QString chooseIed(const QStringList &names);
    QSharedPointer<DomNode> buildCid(const QString &chosen);
    void assignLnTypes(const QSharedPointer<DomNode> &result);
    void importGooseSubscriptions(const QSharedPointer<DomNode> &result);
    QVector<GooseSetting> scdSubscriptions(const QString &iedName);

    QWeakPointer<DomNode> m_currentTemplate;
    QWeakPointer<DomNode> m_edition1Template;
    QWeakPointer<DomNode> m_edition2Template;
    QString m_manufacturer;
    QString m_errorText;
    // Adds a problem to those already found: every one is told, none replaces another.
    void addError(const QString &text);
    QString m_fileName;
    QSharedPointer<DomNode> m_scdTree;
    IedChooser m_chooser;
};

} // namespace sclpanel

#endif // SCLPANEL_SCDHANDLER_H
