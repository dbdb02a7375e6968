// Selected creature sprites: as fpSprite, with a one-texel outline in the vertex colour on the
// clear texels next to solid ones (a half-transparent shadow neither takes nor casts one).
uniform sampler2D uTex;
uniform vec2 uTcScale;

varying vec2 vTc;
varying vec4 vColor;

void main() {
    vec4 colour = texture2D(uTex, vTc);
    float around = max(max(texture2D(uTex, vTc + vec2(uTcScale.x, 0.0)).a, texture2D(uTex, vTc - vec2(uTcScale.x, 0.0)).a),
                       max(texture2D(uTex, vTc + vec2(0.0, uTcScale.y)).a, texture2D(uTex, vTc - vec2(0.0, uTcScale.y)).a));
    if (colour.a < 0.25 && around > 0.75) {
        gl_FragColor = vColor;
    } else {
        gl_FragColor = vec4(colour.rgb, colour.a * vColor.a);
    }
}
