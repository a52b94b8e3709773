#!/usr/bin/env python3
# Writes the bundled building patterns of the computer players into
# game/data/config/ai/Pattern in the pattern manager's text form (the form
# CAIPatternManager::WritePattern writes; the pattern tests read each one back
# and write it again). Usage: tools/gen_ai_patterns.py game/data/config/ai/Pattern
import os,sys
out=sys.argv[1]; os.makedirs(out,exist_ok=True)
NL='\r\n'
def el(name,body): return '<%s>%s</%s>%s'%(name,body,name,NL)
def rect(l,t,r,b): return el('left',l)+el('top',t)+el('right',r)+el('bottom',b)
class N:
    def __init__(s,ct,elems,kids=()): s.ct=ct; s.elems=elems; s.kids=list(kids)
def city(fname,typ,size,name,prop,main,pub=()):
    nodes=[];idx={}
    def dfs(n):
        idx[id(n)]=len(nodes); nodes.append(n)
        for k in n.kids: dfs(k)
    if main: dfs(main)
    parent={}
    for n in nodes:
        for k in n.kids: parent[id(k)]=idx[id(n)]
    # anchors (type 0): along first children
    al=ar=at=ab=0
    if typ==0:
        n=main
        while n:
            for (t,(l,tp,r,b),d) in n.elems:
                if t!=3: continue
                if l==0: al=r-l
                if tp==0: at=b-tp
                if r==size: ar=r-l
                if b==size: ab=b-tp
            n=n.kids[0] if n.kids else None
    s=el('m_Size',size)+el('m_FileName',fname)+el('m_MainPattern',0 if main else -1)+el('m_Type',typ)+el('m_Name',name)+el('m_FileName',fname)+el('m_PropertyText',prop)
    s+=el('m_AnchorLeft',al)+el('m_AnchorRight',ar)+el('m_AnchorTop',at)+el('m_AnchorBottom',ab)
    s+=el('m_PublicBuildingList',el('arraysize',len(pub))+''.join(el('i',rect(*r)) for r in pub))
    s+=el('m_ChildSize',len(nodes))
    for i,n in enumerate(nodes):
        body=el('m_Parent',parent.get(id(n),-1))
        body+=el('m_Childs',''.join(el('i',idx[id(k)]) for k in n.kids))
        body+=el('m_Elements',el('arraysize',len(n.elems))+''.join(el('i',el('m_Type',t)+el('m_Rect',rect(*r))+el('m_Direction',d)) for t,r,d in n.elems))
        body+=el('m_ChildType',n.ct)
        s+=el('Child%d'%i,body)
    open(os.path.join(out,fname),'w',newline='').write(s)
def border(size,w=1):
    return [(3,(0,w,w,size-w),0),(3,(w,0,size-w,w),0),(3,(size-w,w,size,size-w),0),(3,(w,size-w,size-w,size),0)]
# farm pattern: type 1 of size 16 around its site; the main node holds the
# area's central building (5) and its street (6); children of child types 4
# (a 12-tile farm field, 1, with a production slot, 2, below it), 2 and 3
# (a production slot with its farm field). Every element keeps to the low
# half on x and z, so the area fits a corner of its island.
farm=N(4,[(1,(0,0,12,6),0)],[N(2,[(2,(0,7,3,10),0)])])
city('farm3pattern.pat',1,16,'Farm3','',N(0,[(5,(7,7,10,10),0),(6,(0,6,10,7),0)],[farm,N(2,[(2,(11,0,14,3),0)]),N(3,[(2,(4,11,7,14),0),(1,(0,14,10,16),0)])]))
# city pattern of size 20: level 0 village centre (7), level 1 residences (3) and streets (6), border streets (3)
lvl1=N(1,border(20)+[(3,(2,2,5,5),0),(3,(15,2,18,5),0),(3,(2,15,5,18),0),(3,(15,15,18,18),0),(6,(1,6,19,7),0),(6,(1,13,19,14),0)])
city('city1.pat',0,20,'City20','beauty',N(0,[(7,(8,8,12,12),0)],[lvl1]),pub=[(6,8,8,12),(12,8,14,12)])
def nested(size,depth,name,fname,prop=''):
    def mk(level):
        elems=border(size) if level==1 else []
        elems+= [(3,(2+level,2+level,5+level,5+level),level%4),(6,(1,7+level,size-1,8+level),0)]
        kids=[mk(level+1)] if level<depth else []
        if level==1: kids.append(N(5,[(3,(size-6,size-6,size-3,size-3),0)]))
        return N(level,elems,kids)
    city(fname,0,size,name,prop,N(0,[(7,(size//2-2,size//2-2,size//2+2,size//2+2),0)],[mk(1)]),pub=[(size//2-4,size//2-2,size//2-2,size//2+2)])
nested(24,3,'City24','city2.pat','concept')
nested(28,4,'City28','city3.pat')
# village centre patterns (type 2)
# the village centre of a 20-tile zone: the centre at the top with a street row below it, then
# houses on both sides of two streets; the houses' level lies clear of the centre and its row, and
# its street runs come last, so that clearing the level's ground spares them
city('citymain2.pat',2,20,'VillageCenter20','',N(0,[(7,(8,1,12,5),0),(6,(0,5,20,6),0)],[N(1,[(3,(1,7,7,13),0),(3,(13,7,19,13),0),(3,(1,14,7,17),0),(3,(13,14,19,17),0),(6,(0,13,20,14),0),(6,(7,6,8,19),0),(6,(12,6,13,19),0)])]),pub=[(8,15,11,18)])
city('citymain3.pat',2,12,'VillageCenter3','',N(0,[(7,(4,4,8,8),0),(6,(0,5,12,6),0)],[N(1,[(3,(0,0,3,3),0)])]))
# the first of the numbered city patterns is of size 10, for a zone of 10 tiles beside the
# village centre: one level of four houses on both sides of a street across the zone's middle
city('city10_5.pat',0,10,'City10_5','',N(0,[(3,(1,1,4,4),0),(3,(6,1,9,4),0),(3,(1,6,4,9),0),(3,(6,6,9,9),0),(6,(0,4,10,5),0)]))
for k in range(6,13):
    nested(10+k,2+(k%3),'City10_%d'%k,'city10_%d.pat'%k)
def special(fname,name,streets,objs):
    s=el('UniqueStringIdentifier',name)
    s+=el('STREETNODES',el('StreetNodeCount',len(streets))+''.join(el('Loc%d'%i,el('m_x',x*4096)+el('m_z',z*4096)) for i,(x,z) in enumerate(streets)))
    s+=el('GUIDS',el('ObjNodeCount',len(objs))+''.join(el('obj%d'%i,el('Loc',el('m_x',x*4096)+el('m_z',z*4096))+el('Direction',d)+el('GUID',g)) for i,(g,x,z,d) in enumerate(objs)))
    open(os.path.join(out,fname),'w',newline='').write(el('AISPECIALPATTERN',s))
special('military1.ipa','Military10x10',[(0,5),(1,5),(2,5),(3,5),(4,5),(5,5),(6,5),(7,5),(8,5),(9,5)],[(109300,2,2,0),(109202,7,2,1),(109300,2,7,2),(109203,7,7,3)])
special('test.ipa','Test',[(0,0),(1,0)],[])
special('tournament.ipa','Tournament',[(0,4),(1,4),(2,4)],[(109701,4,1,0)])
special('cathedral.ipa','Cathedral',[(0,9),(9,9)],[(109707,5,5,0)])
