// On Windows the C runtime calls WinMain (src/shell/winmain.cpp) itself;
// this file only gives the executable a source of its own.
