"""The clipped-hair burst: a short puff of strands that fall away.  The game
sets the start and finish colours from the customer's hair, so the texture is
white and the colours here are only defaults."""
import os

KEYS = [
    ("maxParticles", 24), ("duration", 0.12), ("emissionRate", 160), ("particleLifespan", 0.8),
    ("particleLifespanVariance", 0.2), ("angle", 90), ("angleVariance", 70), ("speed", 160), ("speedVariance", 60),
    ("gravityx", 0), ("gravityy", -900), ("sourcePositionVariancex", 14), ("sourcePositionVariancey", 14),
    ("startParticleSize", 30), ("startParticleSizeVariance", 8), ("finishParticleSize", 24),
    ("finishParticleSizeVariance", 6),
    ("startColorRed", 1), ("startColorGreen", 1), ("startColorBlue", 1), ("startColorAlpha", 1),
    ("startColorVarianceRed", 0), ("startColorVarianceGreen", 0), ("startColorVarianceBlue", 0),
    ("startColorVarianceAlpha", 0),
    ("finishColorRed", 1), ("finishColorGreen", 1), ("finishColorBlue", 1), ("finishColorAlpha", 0),
    ("finishColorVarianceRed", 0), ("finishColorVarianceGreen", 0), ("finishColorVarianceBlue", 0),
    ("finishColorVarianceAlpha", 0),
    ("rotationStart", 0), ("rotationStartVariance", 180), ("rotationEnd", 0), ("rotationEndVariance", 360),
]
INT_KEYS = {"maxParticles": 1, "blendFuncSource": 1, "blendFuncDestination": 1, "emitterType": 1}


def build(assets):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for k, v in KEYS + [("blendFuncSource", 1), ("blendFuncDestination", 771), ("emitterType", 0)]:
        lines.append("\t<key>%s</key>" % k)
        lines.append("\t<integer>%d</integer>" % v if k in INT_KEYS else "\t<real>%g</real>" % v)
    lines += ["\t<key>textureFileName</key>", "\t<string>hair_strand.png</string>", "</dict>", "</plist>", ""]
    path = os.path.join(assets, "images", "game", "hair_particle.plist")
    with open(path, "w") as f:
        f.write("\n".join(lines))
