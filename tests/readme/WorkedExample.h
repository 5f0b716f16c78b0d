#pragma once
// The worked example: a shareware sheet and the ReadMe it gives.

#include <string>
#include <vector>

#include "readme/ReadMeSheet.h"

namespace brevalo {

// The sheet of the worked example: shareware, runtime, home page and mail printed, support
// page not, an introduction of two lines, three install lines, one uninstall line, Vector
// only, the standard copyright text.
inline ReadMeSheet WorkedExampleSheet() {
    ReadMeSheet s;
    s.txtSoftName = "ぶれば郎";
    s.txtVersion = "1.2.1";
    s.txtArcName = "brvl121.lzh";
    s.txtPublication = "2004/11/30";
    s.txtLastUpdate = "2004/12/05";
    s.txtMaker = "山田 太郎";
    s.txtDeve = "Windows XP Home Edition";
    s.txtConfirm = "Windows 98SE/Me/2000/XP";
    s.chkRuntime = CheckState::Checked;
    s.txtRuntime = "VB6ランタイム";
    s.cmbSoftType = {1, "シェアウェア"};
    s.cmbReprinting = {0, "OKです"};
    s.cmbDistribute = {2, "事前に連絡ください"};
    s.chkWWW = CheckState::Checked;
    s.txtWWW = "http://www.example.jp/";
    s.chkSupport = CheckState::Unchecked;
    s.txtSupport = "http://www.example.jp/bbs/";
    s.chkMail = CheckState::Checked;
    s.txtMail = "taro@example.jp";
    s.chkIntro = CheckState::Checked;
    s.txtIntro = "ReadMeを簡単に作れます。\r\nﾊﾝｶｸもOK。";
    s.txtInstall = "1. 解凍します。\r\n2. 好きな場所に置きます。\r\n3. 起動します。";
    s.txtUnInstall = "フォルダごと削除してください。";
    s.txtMoney = "\\1,000";
    s.chkVector = CheckState::Checked;
    s.txtVector = "http://www.vector.co.jp/soft/";
    s.chkRemit = CheckState::Unchecked;
    s.txtRemit = "○○銀行";
    s.chkLetter = CheckState::Unchecked;
    s.txtLetter = "〒000-0000";
    s.chkResponsibility = CheckState::Checked;
    s.txtResponsibility = "自作の著作権表示";
    return s;
}

// The standard text after the copyright line, as every ReadMe with it prints it.
inline std::vector<std::string> StandardCopyrightLines() {
    return {
        "・ソフト、及び付属テキストは、著作権法および著作権に関する条約をはじめ､その",
        "他の無体財産権に関する法律ならびに条約によって保護されています｡",
        "・作者に認められている場合を除き､このソフトを､第三者に有償で提供することはこれらに違",
        "反することになりますのでご注意ください｡ ",
        "・ソフトを使用したことにより生じたいかなる障害､損害において作者は一切責任を負わ",
        "ないものとします｡各自の責任において使用してください｡",
        "・又、作者はバグが発見された場合においても、その修正、バージョンアップの義務を負わな",
        "いものとします｡",
    };
}

// The 48 lines of its ReadMe with CUTLINE1 "40" and CUTLINE2 "80", written out by hand, one
// entry per line of the file (without the CR LF).
inline std::vector<std::string> WorkedExampleLines() {
    std::vector<std::string> lines = {
        "_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/",
        "【  ソフト名  】ぶれば郎",
        "【  ﾊﾞｰｼﾞｮﾝ   】1.2.1",
        "【  ｱｰｶｲﾌﾞ名  】brvl121.lzh",
        "【　作　　者　】山田 太郎",
        "【　 開発OS 　】Windows XP Home Edition",
        "【 動作確認OS 】Windows 98SE/Me/2000/XP",
        "【 ソフト種別 】シェアウェア",
        "【　発 表 日  】2004/11/30",
        "【 最終更新日 】2004/12/05",
        "【　転　　載　】OKです",
        "【　再 配 布　】事前に連絡ください",
        "【必要な ﾗﾝﾀｲﾑ】VB6ランタイム",
        "【ホームページ】http://www.example.jp/",
        "【　 メール　 】taro@example.jp",
        "_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/",
        "",
        "--------------------------------------------------------------------------------",
        "【 特徴・紹介 】",
        "ReadMeを簡単に作れます。",
        "ﾊﾝｶｸもOK。",
        "",
        "【 ｲﾝｽﾄｰﾙ方法 】",
        "1. 解凍します。",
        "2. 好きな場所に置きます。",
        "3. 起動します。",
        "",
        "【ｱﾝｲﾝｽﾄｰﾙ方法】",
        "フォルダごと削除してください。",
        "",
        "【　送金方法　】",
        "<<<　金　額　>>>",
        "\\1,000",
        "",
        "<<<　Vectorのシェアレジから送金が可能です　>>>",
        " [ http://www.vector.co.jp/soft/ ] ",
        "",
        "【 著作権・免責 】",
        "・このソフトは 山田 太郎 に著作権があります。",
    };
    const std::vector<std::string> standard = StandardCopyrightLines();
    lines.insert(lines.end(), standard.begin(), standard.end());
    lines.push_back(
        "--------------------------------------------------------------------------------");
    return lines;
}

}  // namespace brevalo
