#ifndef MENUTEMPLATE_H
#define MENUTEMPLATE_H

#include <QCoreApplication>
#include <QString>

class QRegularExpression;

// Derives a device's menu-structure file from the generic template: lines whose requirement
// marker (" <!-- $REQUIRED_DI:16$ -->" and the like for DO, ARC, HSI, HSO) asks for more
// hardware than the device has are left out, the markers of kept lines are removed.
class MenuTemplate
{
    Q_DECLARE_TR_FUNCTIONS(MenuTemplate)

public:
    MenuTemplate(const QString &baseDir, const QString &deviceType, bool typeSubfolder);

    // Device types become part of file names: only letters, digits and "_" are accepted.
    static bool isValidDeviceType(const QString &deviceType);

    // The file for one configuration, e.g. "<base>/T/T-24DI-10DO-1ARC-menustruct.xml"; empty
    // for a device type that isValidDeviceType() refuses.
    QString menuStructPath(quint32 di, quint32 dout, quint32 arc) const;
    QString genericTemplatePath() const { return menuStructPath(999, 999, 1); }
    bool hasGenericTemplate() const;

    // Writes the filtered template to `outputPath` (replaced only when complete). Problems are
    // appended to `errorText`, one line each; the text is never cleared.
    void generate(quint32 di, quint32 dout, quint32 arc, quint32 hsi, quint32 hso, const QString &outputPath,
                  QString *errorText = nullptr) const;

    // The requirement a line states with `marker` ("<!-- $REQUIRED_DI:"), 0 without one;
    // false when the number does not parse.
    static bool parseRequirement(const QString &line, const QString &marker, quint32 *requirement);

    // The five marker texts in the order they are checked (DI, DO, ARC, HSI, HSO), and the pattern
    // that removes a kept line's markers together with the blank before each.
    static const QString *requirementMarkers();
    static constexpr int RequirementKinds = 5;
    static const QRegularExpression &markerPattern();

private:
    QString baseDir;
    QString deviceType;
    bool typeSubfolder;
};

#endif // MENUTEMPLATE_H
