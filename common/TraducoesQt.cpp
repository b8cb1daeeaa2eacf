/*
 * Loads Qt's Brazilian Portuguese catalogue from the first folder that has it and installs it in
 * the application.
 */
#include "common/TraducoesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstalarTraducoesQt(QCoreApplication& app, const QString& exeDir)
{
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    // owned by the application: it translates until the program ends
    auto* tradutor = new QTranslator(&app);
    // exeDir must already end with a separator, as none is added here.
    for (const QString& pasta : { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
             exeDir + QStringLiteral("translations") }) {
        if (tradutor->load(ptBR, QStringLiteral("qtbase"), QStringLiteral("_"), pasta))
            return app.installTranslator(tradutor);
    }
    delete tradutor;
    return false;
}
