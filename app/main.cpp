#include "app/GameApp.h"
#include "app/MyCmd.h"
#include "platform/Window.h"

int main(int argc, char** argv)
{
    SetProgramCommandLine(BuildCommandLineText(argc, argv));
    // The arguments without the program name, as the entry steps receive them.
    const CZQString arguments = argc > 1 ? BuildCommandLineText(argc - 1, argv + 1) : CZQString();
    return WinMain(nullptr, nullptr, arguments.GetString(), Platform::SW_SHOWDEFAULT);
}
