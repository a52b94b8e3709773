#pragma once
// A module of a small script, made the way a swap point makes one (its code
// and zeroed variables, no id, on no tick list), so that a property function
// writes and reads its variables through the checked handles a script hands
// over. Writes its script into the folder's "data/ai" (a copy of the game
// folder), whose grammar the control engine's directory reads.

#include "Game/GameObjectProperty.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "csl/CSLDir.h"
#include "csl/CSLModule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CScriptVariables {
public:
    // The script's variables in order, each with its first value.
    CScriptVariables(CKIControlEngine* ai, int32 player, const std::vector<std::pair<std::string, int32>>& variables)
    {
        const std::string name = "Vars" + std::to_string(s_Next++);
        std::string source = "module " + name + "()\n{\n";
        for (const auto& variable : variables)
            source += "    var " + variable.first + "\n";
        source += "    return 0\n}\n";
        if (!ai->GetModuleEngine(player))
            ai->StartKIControl(player);
        // A file of its own in the folder (a copy of the game folder).
        const std::string file = "data/ai/" + name + ".csl";
        std::ofstream(file) << source;
        m_Script = std::make_unique<CCSLModule>(CZQString(file.c_str()), ai, static_cast<int32>(HashString(name.c_str())),
                                                true);
        m_Module.InitForTransfer(m_Script.get(), ai->GetModuleEngine(player));
        EXPECT_NE(m_Module.GetModule(), nullptr) << "the script compiles";
        for (const auto& [variable, value] : variables)
            EXPECT_TRUE(m_Module.WriteVariable(Reference(variable), value)) << variable;
    }

    int32 Reference(const std::string& name) { return m_Module.GetVariableReference(Id(name)); }
    int32 Value(const std::string& name) { return m_Module.GetVariable(Id(name)); }
    CKIModule& Module() { return m_Module; }

    // The property's own script entry with this module as the caller; the
    // arguments in script order. Answers the result cell.
    int32 Call(CGameObjectProperty* property, int32 functionId, const std::vector<int32>& arguments)
    {
        EXPECT_NE(property, nullptr);
        if (!property)
            return -99;
        CScriptStack stack(arguments.begin(), arguments.end());
        int32 result = -1;
        EXPECT_TRUE(property->CallFunction(&m_Module, functionId, stack, static_cast<int32>(arguments.size()), &result))
            << std::hex << functionId;
        EXPECT_TRUE(stack.empty()) << "every argument is taken";
        return result;
    }

private:
    int32 Id(const std::string& name) const { return m_Script->GetVariableId(CZQString(name.c_str()), -1); }

    static inline int32 s_Next = 0;
    std::unique_ptr<CCSLModule> m_Script;
    // Goes before its script.
    CKIModule m_Module;
};
