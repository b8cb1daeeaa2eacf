// Qt's own texts in Portuguese: the number box's context menu and the standard
// buttons, once the program's translations are installed.
#include "common/TraducoesQt.h"
#include "dialogs/EditNumero.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace
{
// The menu's entries without accelerator marks and shortcuts, separators left out.
QStringList entradas(QMenu* menu)
{
    QStringList textos;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // A menu text carries its shortcut after a tab, so "&Copiar", tab, "Ctrl+C" is cut at the
        // tab and then loses its mark, leaving "Copiar".
        textos << a->text().section(u'\t', 0, 0).remove(u'&');
    }
    return textos;
}
} // namespace

class TestTraducoes : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. If it fails, QtTest runs none of them, so a missing translation
    // package gives one clear message instead of wrong texts further down.
    void initTestCase()
    {
        QVERIFY2(InstalarTraducoesQt(*qApp, QString()),
            "qtbase_pt_BR.qm not found (package qt6-translations-l10n)");
    }

    void menuDaCaixaDeNumero()
    {
        EditNumero caixa;
        caixa.setText(QStringLiteral("12"));
        // The caller owns the menu. Declared after the box, it is destroyed before it, so the box
        // can't delete it a second time as its child.
        const std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
        QCOMPARE(entradas(menu.get()),
            QStringList({ "Desfazer", "Refazer", "Recortar", "Copiar", "Colar", "Excluir",
                "Selecionar tudo" }));
    }

    void botoesPadrao_data()
    {
        // The button travels as an int and is cast back to the enum in botoesPadrao().
        QTest::addColumn<int>("botao");
        QTest::addColumn<QString>("texto");
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "Cancelar";
        QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << "Sim";
        QTest::newRow("No") << int(QDialogButtonBox::No) << "Não";
        QTest::newRow("Close") << int(QDialogButtonBox::Close) << "Fechar";
    }
    void botoesPadrao()
    {
        QFETCH(int, botao);
        QFETCH(QString, texto);
        const auto padrao = static_cast<QDialogButtonBox::StandardButton>(botao);
        QDialogButtonBox caixa(padrao);
        QCOMPARE(caixa.button(padrao)->text().remove(u'&'), texto);
    }
};

QTEST_MAIN(TestTraducoes)
#include "tst_traducoes.moc"
