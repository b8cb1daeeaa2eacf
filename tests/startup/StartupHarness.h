#pragma once
// A temporary installation for running the start-up sequence in process: the
// executable's folder, Zabrel.Ini, the panel settings folder, the current folder
// (where the lock file lives), the command line, and the boxes answered and recorded,
// all in one context that goes back with the harness.
#include "common/Contexto.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class StartupHarness
{
public:
    // exeFolder: name of the folder holding the executable, below the temporary root.
    explicit StartupHarness(
        const QString& exeFolder = QStringLiteral("ZabrelWin"), const QStringList& args = {});
    ~StartupHarness();

    QString root() const { return m_root.path(); }
    QString exeDir() const; // with closing "/"
    QString zabrelIni() const; // exeDir() + "Zabrel.Ini"
    QString panelDir() const; // PDVZABREL_DIR, with closing "/"
    QString panelIni() const;
    QString lockFile(int terminal) const; // in the current folder (the root)

    void writeZabrelIni(const QByteArray& content) const;
    void writePanelIni(const QByteArray& content) const;
    // Zabrel.Ini for a database "host:folder/Zabrel.fdb", store `loja`.
    void writeZabrelIniFor(const QString& host, const QString& folder, const QString& loja) const;

    QList<Boxes::Event> events;
    QList<Boxes::Event> eventsOf(Boxes::Kind kind) const;

    // The terminal configuration dialog, answered through the context.
    struct DialogSeen {
        int times = 0;
        QString painel;
        QString terminal;
    };
    DialogSeen dialog;
    // What to type into the dialog; empty: close it without saving.
    QString typePainel;
    QString typeTerminal;

private:
    ContextoInstalado m_contexto;
    QTemporaryDir m_root;
    QString m_exeFolder;
    QString m_oldCwd;
    QByteArray m_oldPdvDir;
};
