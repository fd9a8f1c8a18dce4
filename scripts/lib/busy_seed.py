"""The demo content and one more thread (id 900, "A busy thread") of N posts in mixed scripts, for the
scripts that measure the real program on a long thread; with "joined", posts with joined emoji (ZWJ
sequences, skin tones, flags, VS16) as real posts have them. Usage: busy_seed.py N [joined] > seed.json"""
import json, sys
n = int(sys.argv[1])
d = json.load(open("tests/board/fixtures/demo.json"))
bodies = [
    "A reply with a link to https://example.org/path and a few more words to wrap over the rows.",
    "Une réponse en français, avec des accents: café, naïve, résumé, déjà vu.",
    "日本語の返信です。庭の話をしましょう。トマトがよく育ちました。",
    "Mixed 🎉 emoji 🚲 and text, then a second sentence that runs on long enough to wrap.",
]
if sys.argv[2:] == ["joined"]:
    bodies = [
        "The family 👨‍👩‍👧 came too, 👍🏽 from all of us and ❤️ to the team, see you in 🇫🇷 or 🇯🇵.",
        "A reply with a link to https://example.org/path and a few more words to wrap over the rows.",
        "Une réponse 👩🏽‍💻 en français ✌️ avec des accents: café, naïve, 🏳️‍🌈 résumé, déjà vu 👋🏾.",
        "日本語の返信です 🇯🇵。庭の話をしましょう ☀️。トマトがよく育ちました 👨‍🌾。",
    ]
start = 1800000000000
posts = [{"id": 900000 + i, "parent_post": 900000 + i - 1 if i % 3 == 0 else None,
          "created_at": start + i * 1000, "author": "mira" if i % 17 == 0 else "board_team",
          "author_class": "member", "is_bot": False, "body": f"{bodies[i % 4]} #{i}"} for i in range(1, n + 1)]
d["threads"].append({"id": 900, "district": "programming", "title": "A busy thread", "author": "board_team",
                     "author_class": "member", "created_at": start, "last_activity": start + n * 1000,
                     "pinned": False, "tags": [], "posts": posts})
json.dump(d, sys.stdout)
