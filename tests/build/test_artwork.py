"""The pictures the programs carry (resources/art/) are the ones tools/make_artwork.py draws, so the
generator and the committed files cannot drift apart unseen."""
import subprocess
import sys

from build_trees import REPO_ROOT

ART = REPO_ROOT / "resources" / "art"


def test_committed_pictures_are_the_ones_the_generator_draws(tmp_path):
    done = subprocess.run([sys.executable, str(REPO_ROOT / "tools" / "make_artwork.py"), str(tmp_path)],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    drawn = {path.name: path.read_bytes() for path in tmp_path.iterdir()}
    committed = {path.name: path.read_bytes() for path in ART.iterdir()}
    assert sorted(drawn) == sorted(committed)
    for name, data in drawn.items():
        assert data == committed[name], f"resources/art/{name} is not what tools/make_artwork.py draws"
