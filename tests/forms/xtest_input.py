#!/usr/bin/python3
"""Sends keys and clicks through the X server's XTest extension, as a user would.

Usage: xtest_input.py ACTION...   where ACTION is "focus:WINDOW", "key:Control_L+1",
"move:X,Y", "click:X,Y" or "wait:MS". Without a window manager nobody gives a window
the keyboard focus, so "focus" does what a window manager would.
"""
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest


def main():
    d = display.Display()
    for action in sys.argv[1:]:
        kind, _, arg = action.partition(":")
        if kind == "key":
            codes = [d.keysym_to_keycode(XK.string_to_keysym(name)) for name in arg.split("+")]
            for code in codes:
                xtest.fake_input(d, X.KeyPress, code)
                d.sync()
            for code in reversed(codes):
                xtest.fake_input(d, X.KeyRelease, code)
                d.sync()
        elif kind in ("move", "click"):
            x, y = (int(v) for v in arg.split(","))
            xtest.fake_input(d, X.MotionNotify, x=x, y=y)
            d.sync()
            if kind == "click":
                time.sleep(0.05)
                xtest.fake_input(d, X.ButtonPress, 1)
                d.sync()
                xtest.fake_input(d, X.ButtonRelease, 1)
                d.sync()
        elif kind == "focus":
            d.set_input_focus(int(arg), X.RevertToParent, X.CurrentTime)
            d.sync()
        elif kind == "wait":
            time.sleep(int(arg) / 1000.0)
        else:
            sys.exit("unknown action " + action)
        time.sleep(0.03)


if __name__ == "__main__":
    main()
