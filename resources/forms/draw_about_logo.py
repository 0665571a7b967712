#!/usr/bin/env python3
"""Draws the about box's product logo "About_Logo_Tarkeen" as a PNG beside this script.

A round blue badge holding a cheque leaf with a pen stroke. The canvas of the
theme pictures is reused.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "draw_pictures", os.path.join(HERE, "..", "theme", "draw_pictures.py"))
_pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_pictures)
_pictures.HERE = HERE
Canvas = _pictures.Canvas

BLUE = (21, 101, 192, 255)
LIGHT = (144, 202, 249, 255)
WHITE = (255, 255, 255, 255)
GREEN = (46, 125, 50, 255)

c = Canvas(150, 150)
c.circle(75, 75, 70, BLUE)
c.ring(75, 75, 64, 3, LIGHT)
c.rect(28, 50, 122, 102, WHITE, radius=5)
c.line(38, 66, 112, 66, 3, BLUE)
c.line(38, 80, 96, 80, 3, LIGHT)
c.rect(100, 76, 114, 92, GREEN, radius=2)
c.line(40, 94, 58, 88, 2.5, BLUE)
c.line(58, 88, 70, 94, 2.5, BLUE)
c.save("About_Logo_Tarkeen")
