#pragma once
// Paths as people and programs give them, not as the file system resolves them.
#include <QString>

// Files copied from Windows onto a file system that tells letter case apart keep the
// case they happened to have there ("ZABREL.INI", "painelsenha/imagem/Fundo.JPG").
// The path itself when it exists. Otherwise each part of it that is missing is looked
// up in its folder without regard to letter case (the first match in name order when
// several differ only in case); the path found, or the path itself when some part has
// no match at all.
QString LocalizarSemCaixa(const QString& caminho);

// The executable's path as it was started, symbolic links left as they are (a kiosk
// may run /opt/zabrel/ZabrelWin/VornPainelSenha through a linked folder). argv0 is the
// name it was started by; with a "/" it is taken from pwd (the shell's $PWD, used only
// when it names the physical current folder cwd) or as absolute, without one it is
// looked up in path ($PATH). Whatever is found must be the same file as resolvido,
// the path the system reports; otherwise resolvido is returned.
QString CaminhoComoIniciado(const QString& argv0, const QString& pwd, const QString& cwd,
    const QString& path, const QString& resolvido);
